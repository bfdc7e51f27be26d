#pragma once

#include <QObject>

#include "base/provider.h"

namespace ostrel {

class PreferenceStore;

/// The switch for automatic reports. It follows the preference, also when another device changes it.
class DiagnoseSenden : public QObject {
    Q_OBJECT

public:
    explicit DiagnoseSenden(PreferenceStore& preferences);

    bool wert() const { return _wert; }
    void setzen(bool wert);

signals:
    void changed();

private:
    PreferenceStore& _preferences;
    bool _wert;
};

extern const Provider<DiagnoseSenden> diagnoseSendenProvider;

}  // namespace ostrel
