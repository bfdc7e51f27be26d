/*
 * Builds the two room screens and the avatar viewer, taking what each controller needs from the
 * ProviderScope and pairing the controller with its QML view. The controllers do not receive the
 * scope itself; they get services and callbacks that lead back to functions taking the scope.
 * Pictures opened from either screen end up in the same `showAvatarViewer`. The callbacks hold the
 * scope by reference, so it must outlive the controllers.
 */
#include "features/room_details/room_details_views.h"

#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "core/ports/call_port.h"
#include "core/ports/room_files_port.h"
#include "core/prefs/new_chat_prefs.h"
#include "core/prefs/room_levels.h"
#include "core/router/router.h"
#include "features/chat/composer/composer_insert_controller.h"
#include "features/chat/media/attachment_files.h"
#include "features/people/people_views.h"
#include "features/room_details/avatar_history.h"
#include "features/room_details/room_details_controller.h"
#include "features/room_details/room_members_controller.h"
#include "features/rooms/actions/room_commands.h"
#include "features/rooms/rooms_views.h"
#include "platform/file_dialogs.h"
#include "views/room_details.h"

namespace ostrel {

View roomDetailsScreen(ProviderScope& scope, const matrix::RoomId& room) {
    // Designated initialisers must follow the order in which the fields are declared, so
    // reordering the struct means reordering this list too.
    const RoomDetailsController::Services services{
        .client = activeClient(scope),
        .overlays = scope.get(overlaysProvider),
        .router = scope.get(routerProvider),
        .files = scope.get(fileDialogsProvider),
        .levels = scope.get(roomLevelsProvider),
        .filesPort = scope.get(roomFilesPortProvider),
        .callPort = scope.get(callPortProvider),
        .showAvatar =
            [&scope](AvatarViewerController::Subject subject, QString historySubject) {
                // Runs when a picture is opened, long after `roomDetailsScreen` has returned;
                // hence the captured scope has to be still alive then.
                return showAvatarViewer(scope, subject, historySubject);
            },
    };
    // The view receives the controller as a `shared_ptr`, so nothing here has to delete it. The id
    // is copied into the controller and `room` need not outlive this call.
    return View(views::room_details::RoomDetailsScreen,
                std::make_shared<RoomDetailsController>(services, roomCommands(scope), room));
}

View roomMembersScreen(ProviderScope& scope, const matrix::RoomId& room) {
    const MemberSheet::Services services{
        .client = activeClient(scope),
        .overlays = scope.get(overlaysProvider),
        .router = scope.get(routerProvider),
        .composers = scope.get(composerInsertProvider),
        .newChatPrefs = scope.get(newChatPrefsProvider),
        .showAvatar =
            [&scope](AvatarViewerController::Subject subject, QString historySubject) {
                return showAvatarViewer(scope, subject, historySubject);
            },
    };
    // Keeps the controller independent of the picker sheet: it passes the people to leave out and
    // awaits a profile, or nothing.
    const auto pick = [&scope](QSet<matrix::UserId> excluded) {
        return showUserPickerSheet(scope, std::move(excluded));
    };
    return View(views::room_details::RoomMembersScreen,
                std::make_shared<RoomMembersController>(services, pick, room));
}

// Not a coroutine itself: the viewer is built at once, during the call, and the task returned is
// the one from the overlays.
Task<> showAvatarViewer(ProviderScope& scope, AvatarViewerController::Subject subject,
                        QString historySubject) {
    matrix::Client& client = activeClient(scope);
    const auto viewer = std::make_shared<AvatarViewerController>(
        AvatarViewerController::Services{
            .client = client,
            .overlays = scope.get(overlaysProvider),
            .files = scope.get(attachmentFilesProvider),
            .history = scope.get(avatarHistoryProvider).of(client, historySubject)},
        std::move(subject));
    return scope.get(overlaysProvider).showFullWindow(View(views::room_details::AvatarViewer, viewer));
}

}  // namespace ostrel
