#pragma once

#include "core/prefs/sync/setting_stamp.h"

namespace ostrel {

using SettingValues = QMap<QString, PreferenceValue>;

/// The stamps of one account's event, under the keys that the event uses.
struct RemoteStamps {
    QString account;
    SettingStamps stamps;
};

/// The result of one merge.
struct SettingsRound {
    /// The state to remember, by local key.
    SettingStamps stamps;
    /// What the preference store must take; an absent value removes its key.
    QMap<QString, std::optional<PreferenceValue>> writes;
    /// By account, what its event must hold. Only for accounts whose event differs.
    QMap<QString, SettingStamps> uploads;
};

/// Merges this device's synchronised values with those of its accounts: for each key the newest wins, and a
/// tie goes to the last account that has it. Without `previous` stamps nothing is known about the age of the
/// local values, so they yield to every remote one.
SettingsRound syncSettings(const QStringList& accounts, const SettingValues& local,
                           const std::optional<SettingStamps>& previous, qint64 nowMs,
                           const QList<RemoteStamps>& remote);

}  // namespace ostrel
