#pragma once

#include <QObject>

#include "base/provider.h"

namespace ostrel {

class PreferenceStore;

/// Whether the communication insights are on. Off until the user turns them on; the choice follows the user
/// to other devices through the preference.
class InsightsAktivController : public QObject {
    Q_OBJECT

public:
    explicit InsightsAktivController(PreferenceStore& preferences);

    bool wert() const { return _wert; }
    void setAktiv(bool aktiv);

signals:
    void changed();

private:
    PreferenceStore& _preferences;
    bool _wert;
};

extern const Provider<InsightsAktivController> insightsAktivProvider;

}  // namespace ostrel
