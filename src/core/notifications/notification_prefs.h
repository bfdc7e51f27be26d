#pragma once

#include <QString>

namespace ostrel {

class PreferenceStore;

inline constexpr QLatin1StringView kDeviceSoundKey{"ostrel.notifications.deviceSound"};

/// "ostrel.notifications.<account>.<leaf>"
QString notificationKey(const QString& account, const QString& leaf);

/// Whether notifications may play a sound on this device.
bool playsDeviceSound(const PreferenceStore& preferences);
/// Whether notifications must show neither names nor text.
bool hidesNotificationContent(const PreferenceStore& preferences);

}  // namespace ostrel
