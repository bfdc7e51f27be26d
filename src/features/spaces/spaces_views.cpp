/*
 * Builds the views for spaces and wires their controllers to the services found in the provider
 * scope. Each view is given a newly made controller, which takes commands of its own. Creating a
 * space through the port has no screen that could own the commands, so a coroutine holds them
 * instead.
 */
#include "features/spaces/spaces_views.h"

#include "base/clock.h"
#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "core/ports/call_port.h"
#include "core/router/router.h"
#include "features/rooms/actions/room_commands.h"
#include "features/rooms/model/room_index.h"
#include "features/rooms/rooms_views.h"
#include "features/spaces/hierarchy/space_hierarchy_controller.h"
#include "features/spaces/overview/spaces_overview_controller.h"
#include "features/spaces/space_commands.h"
#include "views/spaces.h"

namespace ostrel {
namespace {

// Makes a new object on each call, for the caller to own. It refers to the client active at that
// moment and to services of the scope, so these must outlive it.
std::unique_ptr<SpaceCommands> spaceCommands(ProviderScope& scope) {
    return std::make_unique<SpaceCommands>(SpaceCommands::Services{.client = activeClient(scope),
                                                                   .overlays = scope.get(overlaysProvider),
                                                                   .router = scope.get(routerProvider),
                                                                   .calls = scope.get(callPortProvider)});
}

/// Keeps the commands for as long as their dialog and its request take.
Task<> createSpace(std::unique_ptr<SpaceCommands> commands) {
    co_await commands->showCreateSpaceDialog();
}

}  // namespace

View spaceHierarchyScreen(ProviderScope& scope, const matrix::RoomId& space) {
    return View(views::spaces::SpaceHierarchyScreen,
                std::make_shared<SpaceHierarchyController>(
                    activeClient(scope), scope.get(routerProvider), scope.get(overlaysProvider),
                    scope.get(callPortProvider), spaceCommands(scope), space));
}

View homeRoomsScreen(ProviderScope& scope) {
    return View(views::spaces::HomeRoomsScreen,
                std::make_shared<HomeRoomsController>(scope.get(roomsProvider), activeClient(scope),
                                                      scope.get(clockProvider), scope.get(callPortProvider),
                                                      roomCommands(scope)));
}

View SpacesFeaturePort::overview() {
    return View(views::spaces::SpacesOverview,
                std::make_shared<SpacesOverviewController>(
                    _scope.get(roomsProvider), _scope.get(routerProvider), _scope.get(callPortProvider),
                    spaceCommands(_scope), roomCommands(_scope)));
}

Detached SpacesFeaturePort::showCreateSpaceDialog() {
    // The commands are made before the coroutine first waits, so the scope is not read again while
    // the dialog is open.
    co_await createSpace(spaceCommands(_scope));
}

}  // namespace ostrel
