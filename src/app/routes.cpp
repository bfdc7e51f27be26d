#include "app/routes.h"

#include "app/rooms_pane.h"
#include "app/unknown_page.h"
#include "core/router/locations.h"
#include "core/router/router.h"

namespace ostrel {
namespace {

std::vector<Route> routeTable(ProviderScope& scope) {
    // For a page that takes nothing from its location.
    const auto plain = [&scope](View (*screen)(ProviderScope&)) {
        return [&scope, screen](const RouteMatch&) { return screen(scope); };
    };
    return {
        {.pattern = "/rooms", .page = plain(roomsPane), .group = "rooms"},
        {.pattern = "/rooms/:roomId", .page = plain(roomsPane), .group = "rooms"},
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
    scope.get(routerProvider)
        .start({.routes = routeTable(scope), .unknownPage = unknownPage}, kRoomsLocation);
}

}  // namespace ostrel
