#pragma once

#include <QString>

namespace ostrel {

/// Whether `key` never leaves this device, whatever its prefix.
bool isDeviceSetting(const QString& key);

/// Whether `key` follows the user to their other devices.
bool isSyncedSetting(const QString& key);

/// Whether `key` belongs to one account, whose local name is then one of its segments.
bool isPerAccountSetting(const QString& key);
bool holdsAccountSlot(const QString& key, const QString& account);

/// Local account names differ between devices, so in an account's event its name is a placeholder.
QString remoteSettingKey(const QString& localKey, const QString& account);
QString localSettingKey(const QString& remoteKey, const QString& account);

}  // namespace ostrel
