#include "features/call/ui/call_views.h"

#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "features/call/backend/call_focus.h"
#include "features/call/backend/room_call_members.h"
#include "features/call/call_providers.h"
#include "features/call/prefs/call_prefs.h"
#include "features/call/remote_control/remote_control_providers.h"
#include "features/call/ui/header/call_header_controller.h"
#include "features/call/ui/header/ongoing_call_controller.h"
#include "features/call/ui/overlay/call_overlay_controller.h"
#include "features/call/ui/ring/call_ring_watcher.h"
#include "features/call/ui/ring/call_sounds.h"
#include "features/call/ui/screen/call_screen_controller.h"
#include "features/call/ui/settings/call_settings_controller.h"
#include "features/call/ui/voice/voice_channel_members_controller.h"
#include "platform/main_window.h"
#include "views/call.h"

namespace ostrel::call {

View callScreen(ProviderScope& scope, const matrix::RoomId& room) {
    auto screen = std::make_shared<CallScreenController>(callFlowServices(scope), scope.get(clockProvider),
                                                         activeClient(scope), room);
    if (RemoteControlController* control = installedRemoteControl(scope))
        screen->setRemoteControl(
            std::make_unique<RemoteControlViews>(*control, scope.get(callControllerProvider),
                                                 scope.get(overlaysProvider), scope.get(clockProvider)));
    return View(views::call::CallScreen, std::move(screen));
}

View callHeaderActions(ProviderScope& scope, const matrix::RoomId& room) {
    return View(views::call::CallHeaderActions,
                std::make_shared<CallHeaderController>(callFlowServices(scope), scope.get(callFocusProvider),
                                                       activeClient(scope), room));
}

View ongoingCallBanner(ProviderScope& scope, const matrix::RoomId& room) {
    return View(views::call::OngoingCallBanner,
                std::make_shared<OngoingCallController>(callFlowServices(scope), activeClient(scope), room,
                                                        scope.hold(roomCallMembersProvider, room)));
}

View voiceChannelMembers(ProviderScope& scope, const matrix::RoomId& room) {
    return View(views::call::VoiceChannelMembers, std::make_shared<VoiceChannelMembersController>(
                                                      scope.get(callControllerProvider), activeClient(scope),
                                                      room, scope.hold(roomCallMembersProvider, room)));
}

View callSettingsSection(ProviderScope& scope) {
    return View(
        views::call::CallSettingsSection,
        std::make_shared<CallSettingsController>(scope.get(callPrefsProvider), scope.get(overlaysProvider)));
}

namespace {

std::shared_ptr<CallOverlayController> callOverlayController(ProviderScope& scope,
                                                             CallOverlayController::Place place) {
    return std::make_shared<CallOverlayController>(callFlowServices(scope), scope.get(callSoundsProvider),
                                                   scope.get(clockProvider), place);
}

}  // namespace

View callOverlayLayer(ProviderScope& scope) {
    auto pages = callOverlayController(scope, CallOverlayController::Place::pages);
    if (RemoteControlController* control = installedRemoteControl(scope))
        pages->setRemoteControl(std::make_unique<RemoteControlPromptController>(
            *control, scope.get(callControllerProvider), scope.get(mainWindowProvider),
            scope.get(overlaysProvider), scope.get(clockProvider)));
    return View(views::call::CallOverlay, std::move(pages));
}

View lockedRingPanelLayer(ProviderScope& scope) {
    return View(views::call::LockedRingPanel,
                callOverlayController(scope, CallOverlayController::Place::aboveLock));
}

}  // namespace ostrel::call
