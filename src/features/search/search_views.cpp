/*
 * Builds the search screen: it gathers the services from their providers, creates the search and
 * the hit opener, and hands both over to the controller, which owns them. The text and the scope
 * from the route's location are applied last, through the same setters that the screen itself
 * uses.
 */
#include "features/search/search_views.h"

#include "core/l10n/locale_controller.h"
#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "core/ports/call_port.h"
#include "core/ports/people_port.h"
#include "core/prefs/chat_prefs.h"
#include "core/prefs/new_chat_prefs.h"
#include "core/prefs/room_levels.h"
#include "core/router/router.h"
#include "features/rooms/model/room_index.h"
#include "features/search/hit_opener.h"
#include "features/search/search_history.h"
#include "features/search/search_screen_controller.h"
#include "views/search.h"

namespace ostrel {
namespace {

std::unique_ptr<GlobalSearchController> globalSearch(ProviderScope& scope) {
    // A copy, so that pages which are not available with this router can be taken out without
    // touching the common list. It is filtered once, when the screen is created.
    QList<SettingsEntry> pages = kSettingsEntries;
    pages.removeIf([&](const SettingsEntry& page) { return !page.isAvailable(scope.get(routerProvider)); });
    const GlobalSearchController::Services services{
        .client = activeClient(scope),
        .index = scope.get(roomsProvider),
        .levels = scope.get(levelMarkersProvider),
        .clock = scope.get(clockProvider),
    };
    return std::make_unique<GlobalSearchController>(services, pages);
}

std::unique_ptr<HitOpener> hitOpener(ProviderScope& scope) {
    return std::make_unique<HitOpener>(HitOpener::Services{
        .client = activeClient(scope),
        .router = scope.get(routerProvider),
        .overlays = scope.get(overlaysProvider),
        .locale = scope.get(localeControllerProvider),
        .newChatPrefs = scope.get(newChatPrefsProvider),
        .filter = scope.get(chatFilterProvider),
        .selectedSpace = scope.get(selectedSpaceIdProvider),
        .calls = scope.get(callPortProvider),
        .people = scope.get(peoplePortProvider),
    });
}

}  // namespace

View searchScreen(ProviderScope& scope, const RouteMatch& match) {
    const SearchScreenController::Services services{
        .client = activeClient(scope),
        .history = scope.get(searchHistoryProvider),
        .prefs = scope.get(chatPrefsProvider),
        .clock = scope.get(clockProvider),
    };
    const auto controller =
        std::make_shared<SearchScreenController>(services, globalSearch(scope), hitOpener(scope));
    // An empty text changes nothing, because the controller starts with one and its constructor
    // has already filled the list.
    controller->setText(match["q"]);
    // Any other value leaves the controller's initial scope, which has no section and so covers
    // them all.
    if (match["scope"] == "people") controller->setScope(SearchSection::people);
    return View(views::search::SearchScreen, controller);
}

}  // namespace ostrel
