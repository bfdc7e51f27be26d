#include "app/routes.h"

#include "app/rooms_pane.h"
#include "app/unknown_page.h"
#include "core/matrix/active_client.h"
#include "core/onboarding/onboarding_state.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "features/auth/auth_views.h"
#include "features/chat/chat_views.h"
#include "features/onboarding/onboarding_views.h"
#include "features/search/search_views.h"
#include "features/settings/security/security_views.h"
#include "features/settings/settings_views.h"
#include "features/stickers/stickers_views.h"

namespace ostrel {
namespace {

std::vector<Route> routeTable(ProviderScope& scope) {
    // For a page that takes nothing from its location.
    const auto plain = [&scope](View (*screen)(ProviderScope&)) {
        return [&scope, screen](const RouteMatch&) { return screen(scope); };
    };
    const auto thread = [&scope](const RouteMatch& match) {
        return threadScreen(scope, matrix::RoomId(match["roomId"]), matrix::EventId(match["rootEventId"]));
    };
    return {
        {.pattern = "/login", .page = plain(loginScreen)},
        {.pattern = "/onboarding", .page = plain(onboardingScreen)},
        {.pattern = "/rooms", .page = plain(roomsPane), .group = "rooms"},
        {.pattern = "/rooms/:roomId", .page = plain(roomsPane), .group = "rooms"},
        {.pattern = "/rooms/:roomId/thread/:rootEventId", .page = thread},
        {.pattern = "/search",
         .page = [&scope](const RouteMatch& match) { return searchScreen(scope, match); }},
        {.pattern = "/settings", .page = plain(settingsScreen)},
        {.pattern = "/settings/appearance", .page = plain(appearanceScreen)},
        {.pattern = "/settings/notifications", .page = plain(notificationsScreen)},
        {.pattern = "/settings/hidden", .page = plain(hiddenChatsScreen)},
        {.pattern = "/settings/chat", .page = plain(chatPrefsScreen)},
        {.pattern = "/settings/stickers", .page = plain(myStickersScreen)},
        {.pattern = "/settings/security", .page = plain(securityScreen)},
        {.pattern = "/settings/sessions", .page = plain(sessionsScreen)},
        {.pattern = "/settings/lock", .page = plain(appLockScreen)},
        {.pattern = "/settings/permissions", .page = plain(permissionsScreen)},
        {.pattern = "/settings/about", .page = plain(aboutScreen)},
        {.pattern = "/settings/about/licences", .page = plain(licencesScreen)},
    };
}

/// The pages that the first-run flow opens.
bool isPartOfOnboarding(const QString& path) {
    return path == kOnboardingLocation || path == settingsLocation("security") ||
           path == settingsLocation("whatsapp") || path == settingsLocation("permissions") ||
           path.startsWith(settingsLocation("bridges"));
}

}  // namespace

std::optional<QString> redirectFor(const QString& path, Access access) {
    if (!access.signedIn) return path == kLoginLocation ? std::nullopt : std::optional(kLoginLocation);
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

    const auto redirect = [&](const QString& path) {
        return redirectFor(
            path, {.signedIn = active.client().isLoggedIn(), .needsOnboarding = onboarding.isPending()});
    };
    router.start({.routes = routeTable(scope), .unknownPage = unknownPage, .redirect = redirect},
                 kRoomsLocation);
}

}  // namespace ostrel
