/*
 * Assembles the chat list screen from the providers of one scope. roomListScreen joins a
 * HomeController with the list and its status cards and wraps it in a View for the QML side.
 * Commands come from roomCommands, which the list uses too. Nothing here reacts to changes later:
 * the controllers receive their services once, when they are built.
 */
#include "features/rooms/rooms_views.h"

#include "core/bridges/bridge_directory.h"
#include "core/matrix/active_client.h"
#include "core/matrix/catch_up.h"
#include "core/matrix/own_profile.h"
#include "core/matrix/sync_health.h"
#include "core/notifications/notification_service.h"
#include "core/overlays/overlays.h"
#include "core/ports/bridge_port.h"
#include "core/ports/call_port.h"
#include "core/ports/report_port.h"
#include "core/ports/spaces_port.h"
#include "core/prefs/chat_prefs.h"
#include "core/prefs/new_chat_prefs.h"
#include "core/prefs/room_levels.h"
#include "core/router/router.h"
#include "core/update/release_download.h"
#include "core/update/update_prefs.h"
#include "features/auth/auth_views.h"
#include "features/rooms/actions/room_commands.h"
#include "features/rooms/cards/bridge_arrival.h"
#include "features/rooms/cards/status_cards.h"
#include "features/rooms/cards/update_banner.h"
#include "features/rooms/home_controller.h"
#include "features/rooms/model/room_index.h"
#include "platform/main_window.h"
#include "views/rooms.h"

namespace ostrel {
namespace {

std::vector<std::unique_ptr<CardController>> statusCards(ProviderScope& scope) {
    // The cards are kept in the order in which they are added below, so moving a block changes
    // their sequence.
    std::vector<std::unique_ptr<CardController>> cards;
    // roomListScreen gives the HomeController the same catch-up provider, so card and screen
    // follow one source.
    cards.push_back(std::make_unique<CatchUpCard>(scope.get(catchUpProvider), scope.get(clockProvider)));
    cards.push_back(std::make_unique<BridgeArrivalCard>(
        scope.get(bridgeArrivalProvider), scope.get(bridgeDirectoryProvider), activeClient(scope)));
    // Designated initialisers must follow the order in which the struct declares its fields; a new
    // service has to be inserted at the matching place.
    cards.push_back(std::make_unique<UpdateBanner>(UpdateBanner::Services{
        .updates = scope.get(updateControllerProvider),
        .prefs = scope.get(updatePrefsProvider),
        .download = scope.get(releaseDownloadProvider),
        .notifications = scope.get(notificationServiceProvider),
        .lifecycle = scope.get(mainWindowProvider).lifecycle(),
        .clock = scope.get(clockProvider),
    }));
    cards.push_back(std::make_unique<NotificationsNudge>(scope.get(notificationServiceProvider),
                                                         activeClient(scope), scope.get(routerProvider)));
    return cards;
}

std::unique_ptr<RoomListController> roomList(ProviderScope& scope) {
    // The fields of this struct are references. The controller copies the struct but not what it
    // refers to, so the objects behind the providers have to outlive the controller.
    const RoomListController::Services services{
        .client = activeClient(scope),
        .index = scope.get(roomsProvider),
        .filter = scope.get(chatFilterProvider),
        .selectedSpace = scope.get(selectedSpaceIdProvider),
        .prefs = scope.get(chatPrefsProvider),
        .levels = scope.get(levelMarkersProvider),
        .calls = scope.get(callPortProvider),
        .clock = scope.get(clockProvider),
    };
    // The list becomes the sole owner of a RoomCommands made for it, and destroys it along with
    // itself.
    return std::make_unique<RoomListController>(services, roomCommands(scope));
}

}  // namespace

View roomListScreen(ProviderScope& scope) {
    // The callback for the account switcher captures the scope by reference, so the scope must
    // still exist whenever it is called. It detaches the task because a plain callback cannot wait
    // for it.
    const HomeController::Services services{
        .client = activeClient(scope),
        .profile = scope.get(ownProfileProvider),
        .reconnecting = scope.get(isReconnectingProvider),
        .catchUp = scope.get(catchUpProvider),
        .prefs = scope.get(chatPrefsProvider),
        .router = scope.get(routerProvider),
        .reports = scope.get(reportPortProvider),
        .bridges = scope.get(bridgePortProvider),
        .spaces = scope.get(spacesPortProvider),
        .showAccountSwitcher = [&scope] { showAccountSwitcher(scope).detach(); },
    };
    // C++ does not fix the order in which the list and the cards are created here, so neither may
    // count on the other being there already. The View receives the controller as a shared
    // pointer, while list and cards are handed over to the controller.
    return View(views::rooms::RoomListScreen,
                std::make_shared<HomeController>(services, roomList(scope), statusCards(scope)));
}

// Makes a new object on each call, so callers share no RoomCommands; what they do share are the
// services behind the scope.
std::unique_ptr<RoomCommands> roomCommands(ProviderScope& scope) {
    // Actions take the levels from roomLevelsProvider, whereas the list reads its ghosted rooms
    // from levelMarkersProvider. The two are different types and cannot stand in for each other.
    return std::make_unique<RoomCommands>(RoomCommands::Services{
        .client = activeClient(scope),
        .overlays = scope.get(overlaysProvider),
        .router = scope.get(routerProvider),
        .levels = scope.get(roomLevelsProvider),
        .chatPrefs = scope.get(chatPrefsProvider),
        .newChatPrefs = scope.get(newChatPrefsProvider),
        .calls = scope.get(callPortProvider),
        .spaces = scope.get(spacesPortProvider),
        .clock = scope.get(clockProvider),
    });
}

}  // namespace ostrel
