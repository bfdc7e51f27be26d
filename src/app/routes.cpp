/*
 * Decides which page stands for which location and who may open it. startRouter() gives the router
 * the table from routeTable(), the page for unmatched locations and a redirect that asks
 * redirectFor() with the current login and onboarding state. It also connects the signals of that
 * state to the router, since a change can make the open page the wrong one.
 */
#include "app/routes.h"

#include "app/rooms_pane.h"
#include "app/unknown_page.h"
#include "core/matrix/active_client.h"
#include "core/onboarding/onboarding_state.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "features/ai/ai_views.h"
#include "features/auth/auth_views.h"
#include "features/call/ui/call_views.h"
#include "features/chat/chat_views.h"
#include "features/connect/connect_views.h"
#include "features/feedback/feedback_views.h"
#include "features/insights/insights_views.h"
#include "features/onboarding/onboarding_views.h"
#include "features/people/people_views.h"
#include "features/room_details/files/files_views.h"
#include "features/room_details/room_details_views.h"
#include "features/search/search_views.h"
#include "features/settings/account/account_views.h"
#include "features/settings/security/security_views.h"
#include "features/settings/settings_views.h"
#include "features/spaces/spaces_views.h"
#include "features/stickers/stickers_views.h"

namespace ostrel {
namespace {

// The page functions keep a reference to the scope and run when the router calls them, so the
// scope must outlive the use of the table. Each name in match[...] has to equal a placeholder of
// its pattern, as roomId does in "/call/:roomId".
std::vector<Route> routeTable(ProviderScope& scope) {
    // For a page that takes nothing from its location.
    const auto plain = [&scope](View (*screen)(ProviderScope&)) {
        // screen is copied, since it is a parameter that is gone once plain() returns.
        return [&scope, screen](const RouteMatch&) { return screen(scope); };
    };
    const auto connect = [&scope](const RouteMatch& match) {
        // Dereferences the lookup, so the network must be known. The route therefore pairs this
        // page with unknownNetwork, which sends any other id to the list of bridges.
        return connectBridgeScreen(scope, *bridgeNetworkById(match["network"]), match.flag("start"));
    };
    const auto unknownNetwork = [](const RouteMatch& match) -> std::optional<QString> {
        if (bridgeNetworkById(match["network"])) return std::nullopt;
        return settingsLocation("bridges");
    };
    const auto space = [&scope](const RouteMatch& match) {
        return spaceHierarchyScreen(scope, matrix::RoomId(match["spaceId"]));
    };
    const auto thread = [&scope](const RouteMatch& match) {
        return threadScreen(scope, matrix::RoomId(match["roomId"]), matrix::EventId(match["rootEventId"]));
    };
    const auto details = [&scope](const RouteMatch& match) {
        return roomDetailsScreen(scope, matrix::RoomId(match["roomId"]));
    };
    const auto members = [&scope](const RouteMatch& match) {
        return roomMembersScreen(scope, matrix::RoomId(match["roomId"]));
    };
    const auto media = [&scope](const RouteMatch& match) {
        return roomFilesScreen(scope, matrix::RoomId(match["roomId"]));
    };
    const auto call = [&scope](const RouteMatch& match) {
        return call::callScreen(scope, matrix::RoomId(match["roomId"]));
    };
    // "/rooms" and "/rooms/:roomId" share a page function and a group; the pane tells them apart
    // by the room id. "/spaces/home" also fits "/spaces/:spaceId", with "home" as the id, so keep
    // it ahead of that pattern.
    return {
        {.pattern = "/login", .page = plain(loginScreen)},
        {.pattern = "/onboarding", .page = plain(onboardingScreen)},
        {.pattern = "/rooms", .page = plain(roomsPane), .group = "rooms"},
        {.pattern = "/rooms/:roomId", .page = plain(roomsPane), .group = "rooms"},
        {.pattern = "/rooms/:roomId/thread/:rootEventId", .page = thread},
        {.pattern = "/rooms/:roomId/details", .page = details},
        {.pattern = "/rooms/:roomId/details/members", .page = members},
        {.pattern = "/rooms/:roomId/details/media", .page = media},
        {.pattern = "/call/:roomId", .page = call},
        {.pattern = "/people", .page = plain(peopleScreen)},
        {.pattern = "/search",
         .page = [&scope](const RouteMatch& match) { return searchScreen(scope, match); }},
        {.pattern = "/spaces/home", .page = plain(homeRoomsScreen)},
        {.pattern = "/spaces/:spaceId", .page = space},
        {.pattern = "/insights", .page = plain(insightsScreen)},
        {.pattern = "/settings", .page = plain(settingsScreen)},
        {.pattern = "/settings/account", .page = plain(accountScreen)},
        {.pattern = "/settings/appearance", .page = plain(appearanceScreen)},
        {.pattern = "/settings/notifications", .page = plain(notificationsScreen)},
        {.pattern = "/settings/hidden", .page = plain(hiddenChatsScreen)},
        {.pattern = "/settings/chat", .page = plain(chatPrefsScreen)},
        {.pattern = "/settings/stickers", .page = plain(myStickersScreen)},
        {.pattern = "/settings/bridges", .page = plain(bridgesScreen)},
        {.pattern = "/settings/bridges/:network", .page = connect, .redirect = unknownNetwork},
        {.pattern = "/settings/ai", .page = plain(aiSettingsScreen)},
        {.pattern = "/settings/security", .page = plain(securityScreen)},
        {.pattern = "/settings/sessions", .page = plain(sessionsScreen)},
        {.pattern = "/settings/lock", .page = plain(appLockScreen)},
        {.pattern = "/settings/permissions", .page = plain(permissionsScreen)},
        // A short address for connecting WhatsApp, which is its bridge's connect page.
        {.pattern = "/settings/whatsapp",
         .redirect = [](const RouteMatch&) { return std::optional(settingsLocation("bridges/whatsapp")); }},
        {.pattern = "/settings/about", .page = plain(aboutScreen)},
        {.pattern = "/settings/about/licences", .page = plain(licencesScreen)},
        {.pattern = "/settings/about/protokoll", .page = plain(protokollAnsicht)},
    };
}

/// The pages that the first-run flow opens.
bool isPartOfOnboarding(const QString& path) {
    // The prefix admits both the list of bridges and the connect page of a network. The short
    // address for WhatsApp is a path of its own outside that prefix, so it is named separately.
    return path == kOnboardingLocation || path == settingsLocation("security") ||
           path == settingsLocation("whatsapp") || path == settingsLocation("permissions") ||
           path.startsWith(settingsLocation("bridges"));
}

}  // namespace

// No value means that the user may stay. The order matters: login is settled first, then
// onboarding, and only then is the onboarding page closed to those who are done with it.
std::optional<QString> redirectFor(const QString& path, Access access) {
    // Without the exception for the login page itself, a signed-out user would be sent there over
    // and over.
    if (!access.signedIn) return path == kLoginLocation ? std::nullopt : std::optional(kLoginLocation);
    // Does not look at onboarding: if that is still due, asking again for the rooms path gives
    // kOnboardingLocation.
    if (path == kLoginLocation) return kRoomsLocation;
    if (access.needsOnboarding)
        return isPartOfOnboarding(path) ? std::nullopt : std::optional(kOnboardingLocation);
    return path == kOnboardingLocation ? std::optional(kRoomsLocation) : std::nullopt;
}

void startRouter(ProviderScope& scope) {
    Router& router = scope.get(routerProvider);
    ActiveClient& active = scope.get(clientProvider);
    NeedsOnboardingController& onboarding = scope.get(needsOnboardingProvider);
    QObject::connect(&active, &ActiveClient::switched, &router, &Router::rebuild);
    QObject::connect(&scope.get(loginStateProvider), &ObservableBase::changed, &router, &Router::refresh);
    QObject::connect(&onboarding, &NeedsOnboardingController::changed, &router, &Router::refresh);

    // Outlives this function, which works because active and onboarding are references to objects
    // of the scope. The state is read at each call, so after an account switch active.client() is
    // the new account's client.
    const auto redirect = [&](const QString& path) {
        return redirectFor(
            path, {.signedIn = active.client().isLoggedIn(), .needsOnboarding = onboarding.isPending()});
    };
    // The rooms are only the first wish: for a signed-out user, redirect answers them with the
    // login page.
    router.start({.routes = routeTable(scope), .unknownPage = unknownPage, .redirect = redirect},
                 kRoomsLocation);
}

}  // namespace ostrel
