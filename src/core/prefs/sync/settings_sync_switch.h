#pragma once

#include <QQmlEngine>

#include "base/provider.h"
#include "matrix/forward.h"

namespace ostrel {

class PreferenceStore;

inline constexpr QLatin1String kSettingsSyncSwitchPrefix("ostrel.settingsSync.on.");

/// Whether the account lives on the operator's own homeserver.
bool isOstrelAccount(const matrix::Client& client, const QString& operatorServer);

/// Whether the account carries the settings. Until the user decides, only the operator's accounts do.
bool settingsSyncOn(const PreferenceStore& store, const matrix::Client& client);

/// One account's choice of whether it carries the settings.
class SettingsSyncSwitch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool on READ isOn NOTIFY changed FINAL)

public:
    SettingsSyncSwitch(PreferenceStore& store, matrix::Client& client);

    bool isOn() const { return settingsSyncOn(_store, _client); }
    Q_INVOKABLE void set(bool on);

signals:
    void changed();

private:
    PreferenceStore& _store;
    matrix::Client& _client;
};

extern const KeyedProvider<matrix::Client*, SettingsSyncSwitch> settingsSyncSwitchProvider;

}  // namespace ostrel
