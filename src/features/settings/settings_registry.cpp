/*
 * Holds the ordered table of settings entries, and finds, words and opens them. The table stores
 * pointers to methods of `SettingsStrings` instead of texts, so each lookup can be made in
 * whatever language the caller passes. An entry leads either to a route or to an action, and the
 * action takes precedence.
 */
#include "features/settings/settings_registry.h"

#include "core/router/router.h"
#include "features/settings/language_sheet.h"
#include "features/settings/settings_strings.h"

namespace ostrel {
namespace {

using S = SettingsStrings;

}  // namespace

// The values are positional, so their order must match the fields of `SettingsEntry`. A subtitle
// may be null, but title and keywords are invoked without a check and must be set. Ids have to be
// unique, since a search stops at the first match.
const QList<SettingsEntry> kSettingsEntries = {
    {"account", "person_outline", "/settings/account", &S::account, &S::accountSummary, &S::accountKeywords},
    {"appearance", "palette_outlined", "/settings/appearance", &S::appearance, nullptr,
     &S::appearanceKeywords},
    {"language",
     "language",
     {},
     &S::language,
     nullptr,
     &S::languageKeywords,
     SettingsEntry::Action::pickLanguage},
    {"notifications", "notifications_none", "/settings/notifications", &S::notifications,
     &S::notificationsSummary, &S::notificationsKeywords},
    {"hidden", "visibility_off_outlined", "/settings/hidden", &S::hidden, &S::hiddenSummary,
     &S::hiddenKeywords},
    {"chat", "chat_bubble_outline", "/settings/chat", &S::chat, &S::chatSummary, &S::chatKeywords},
    {"insights", "insights", "/insights", &S::insights, &S::insightsSummary, &S::insightsKeywords},
    {"ai", "auto_awesome", "/settings/ai", &S::ai, &S::aiSummary, &S::aiKeywords},
    {"bridges", "hub_outlined", "/settings/bridges", &S::bridges, nullptr, &S::bridgesKeywords},
    {"stickers", "emoji_emotions_outlined", "/settings/stickers", &S::stickers, nullptr,
     &S::stickersKeywords},
    {"sessions", "devices", "/settings/sessions", &S::sessions, &S::sessionsSummary, &S::sessionsKeywords},
    {"security", "shield_outlined", "/settings/security", &S::security, &S::securitySummary,
     &S::securityKeywords},
    {"lock", "lock_outlined", "/settings/lock", &S::lock, &S::lockSummary, &S::lockKeywords},
    {"permissions", "verified_user_outlined", "/settings/permissions", &S::permissions,
     &S::permissionsSummary, &S::permissionsKeywords},
    {"about", "info_outlined", "/settings/about", &S::about, &S::aboutSummary, &S::aboutKeywords},
};

QString SettingsEntry::title(Strings strings) const {
    return std::invoke(titleText, SettingsStrings(strings));
}

QString SettingsEntry::subtitle(Strings strings) const {
    return subtitleText ? std::invoke(subtitleText, SettingsStrings(strings)) : QString();
}

bool SettingsEntry::isAvailable(const Router& router) const {
    // An action needs no route: "language" has an empty one and is still available, while "lock"
    // is available only if the router knows "/settings/lock".
    return action != Action::none || router.knows(route);
}

void SettingsEntry::open(Router& router, Overlays& overlays, LocaleController& locale) const {
    // Returns before the push, as an entry with an action may have no route. The sheet's task is
    // detached because this method cannot await it.
    if (action == Action::pickLanguage) return showLanguagePickerSheet(overlays, locale).detach();
    router.push(route);
}

const SettingsEntry* findSettingsEntry(QStringView id) {
    const auto entry = std::ranges::find(kSettingsEntries, id, &SettingsEntry::id);
    // Points into the table itself, so the caller must not delete it; an unknown id gives null.
    return entry == kSettingsEntries.end() ? nullptr : &*entry;
}

QString searchSettingsKeywords(QStringView pageId, Strings strings) {
    const SettingsEntry* entry = findSettingsEntry(pageId);
    // An unknown page gives an empty text, so callers need not check the id first.
    return entry ? std::invoke(entry->keywordsText, SettingsStrings(strings)) : QString();
}

}  // namespace ostrel
