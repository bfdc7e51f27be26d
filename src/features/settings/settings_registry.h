#pragma once

#include <QList>

#include "core/l10n/catalogue.h"

namespace ostrel {

class LocaleController;
class Overlays;
class Router;
class SettingsStrings;

/// One page of the settings, as the search finds and opens it.
struct SettingsEntry {
    /// What opening an entry does instead of navigating.
    enum class Action { none, pickLanguage };
    using Text = QString (SettingsStrings::*)() const;

    QString id;
    QString icon;
    /// Empty when the entry has an `action`.
    QString route;
    Text titleText = nullptr;
    Text subtitleText = nullptr;
    Text keywordsText = nullptr;
    Action action = Action::none;

    QString title(Strings strings) const;
    /// Empty for a page without one.
    QString subtitle(Strings strings) const;

    /// Whether this build has the page.
    bool isAvailable(const Router& router) const;
    /// Lays the page over the current one, or runs its action.
    void open(Router& router, Overlays& overlays, LocaleController& locale) const;
};

extern const QList<SettingsEntry> kSettingsEntries;

/// Null for an unknown id.
const SettingsEntry* findSettingsEntry(QStringView id);

/// Further words under which the page is found besides its title, separated by blanks. Empty for an unknown
/// id.
QString searchSettingsKeywords(QStringView pageId, Strings strings = Strings::current());

}  // namespace ostrel
