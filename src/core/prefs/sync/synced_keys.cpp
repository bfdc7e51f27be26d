#include "core/prefs/sync/synced_keys.h"

#include <algorithm>
#include <span>

namespace ostrel {
namespace {

constexpr QStringView kAccountPlaceholder = u"{account}";

constexpr QStringView kPerAccountPrefixes[] = {u"ostrel.rooms.", u"ostrel.bridges.ack."};

constexpr QStringView kSharedPrefixes[] = {
    u"ostrel.chat.",
    u"ostrel.fx.",
    u"ostrel.theme.",
    u"ostrel.calls.",
    u"ostrel.transcription.",
    u"ostrel.ai.",
    u"ostrel.gif.",
    u"ostrel.locale",
    u"ostrel.insights.aktiv",
    u"ostrel.analyse.aktiv",
    u"ostrel.diagnose.senden",
    u"ostrel.update.checkAutomatically",
};

constexpr QStringView kDeviceSettings[] = {
    u"ostrel.ai.apiKey",                      // secret; the key itself lives in the keystore
    u"ostrel.ai.hasApiKey",                   // true only where the key is
    u"ostrel.ai.styleProfile",                // learned from messages, not a setting
    u"ostrel.chat.downloadFolder",            // a path on this device
    u"ostrel.theme.fontScale",                // phone and desktop screens differ
    u"ostrel.gif.customerId",                 // random id of this installation
    u"ostrel.lock.",                          // the app lock protects this device, PIN included
    u"ostrel.notifications.",                 // push registration and sound of this device
    u"ostrel.accounts.",                      // which accounts this device holds
    u"ostrel.account.generatedPassword.",     // secret
    u"ostrel.sync.lastSyncedAt.",             // state of this device
    u"ostrel.transcripts.",                   // travel on their own (transcript_sharing)
    u"ostrel.scheduled.",                     // this device sends them; a copy would send twice
    u"ostrel.stickers.",                      // upload cache and recent picks
    u"ostrel.search.recent",                  // history, not a setting
    u"ostrel.analyse.ereignisse",             // diagnostic log of this device
    u"ostrel.diagnose.gemeldet",              // state of this device
    u"ostrel.update.dismissedBuild",          // update state of this installation
    u"ostrel.update.notifiedBuild",           // update state of this installation
    u"ostrel.update.lastCheck",               // update state of this installation
    u"ostrel.update.installAfterPermission",  // update state of this installation
    u"ostrel.onboarding.",                    // state of this device
    u"ostrel.shell.sidebarCollapsed",         // window layout
    u"ostrel.whatsapp.connectAfterSignUp",    // state of a sign-up on this device
    u"ostrel.bridges.connectAfterSignUp",     // state of a sign-up on this device
    u"ostrel.settingsSync.",                  // the sync itself
    u"ostrel.calls.remoteControl",            // whether this device lets others control its screen
};

bool startsWithAny(const QString& key, std::span<const QStringView> prefixes) {
    return std::ranges::any_of(prefixes, [&](QStringView prefix) { return key.startsWith(prefix); });
}

bool opensSegment(QChar character) {
    return character == u'.' || character == u'@';
}

/// Where `account` first stands in `key` as a whole segment, or -1.
qsizetype slotPosition(const QString& key, const QString& account) {
    for (qsizetype at = key.indexOf(account, 1); at > 0; at = key.indexOf(account, at + 1)) {
        const qsizetype end = at + account.size();
        if (opensSegment(key[at - 1]) && (end == key.size() || key[end] == u'.')) return at;
    }
    return -1;
}

}  // namespace

bool isDeviceSetting(const QString& key) {
    return std::ranges::any_of(kDeviceSettings, [&](QStringView entry) {
        return key.startsWith(entry) &&
               (entry.endsWith(u'.') || key.size() == entry.size() || opensSegment(key[entry.size()]));
    });
}

bool isSyncedSetting(const QString& key) {
    return (startsWithAny(key, kSharedPrefixes) || isPerAccountSetting(key)) && !isDeviceSetting(key);
}

bool isPerAccountSetting(const QString& key) {
    return startsWithAny(key, kPerAccountPrefixes);
}

bool holdsAccountSlot(const QString& key, const QString& account) {
    return slotPosition(key, account) >= 0;
}

QString remoteSettingKey(const QString& localKey, const QString& account) {
    const qsizetype at = isPerAccountSetting(localKey) ? slotPosition(localKey, account) : -1;
    return at < 0 ? localKey : QString(localKey).replace(at, account.size(), kAccountPlaceholder.toString());
}

QString localSettingKey(const QString& remoteKey, const QString& account) {
    const qsizetype at = remoteKey.indexOf(kAccountPlaceholder);
    return at < 0 ? remoteKey : QString(remoteKey).replace(at, kAccountPlaceholder.size(), account);
}

}  // namespace ostrel
