/*
 * Builds the preference keys of an account and reads two switches that hold for all accounts;
 * unset, they mean that sound is on and content is shown.
 */
#include "core/notifications/notification_prefs.h"

#include "platform/preference_store.h"

namespace ostrel {

QString notificationKey(const QString& account, const QString& leaf) {
    return "ostrel.notifications." + account + u'.' + leaf;
}

bool playsDeviceSound(const PreferenceStore& preferences) {
    return preferences.getBool(kDeviceSoundKey).value_or(true);
}

bool hidesNotificationContent(const PreferenceStore& preferences) {
    return preferences.getBool("ostrel.lock.hideNotificationContent").value_or(false);
}

}  // namespace ostrel
