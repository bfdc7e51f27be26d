/*
 * Builds the views of the call feature: each view function pairs a view type from views::call::ui
 * with a newly made controller and gives that controller what it needs from the ProviderScope. The
 * functions that take a room read the active client at the moment they are called and hand it to
 * the controller. addCallLayers returns nothing and registers its parts with the shell layers
 * instead, using one overlay controller class for two places.
 */
#include "features/call/ui/call_views.h"

#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "core/shell/shell_layers.h"
#include "features/call/controller/call_controller.h"
#include "features/call/controller/call_focus.h"
#include "features/call/prefs/call_prefs.h"
#include "features/call/ring/call_ring_watcher.h"
#include "features/call/ring/call_sounds.h"
#include "features/call/rtc/room_call_members.h"
#include "features/call/ui/call_remote_control.h"
#include "features/call/ui/header/call_header_controller.h"
#include "features/call/ui/header/ongoing_call_controller.h"
#include "features/call/ui/overlay/call_overlay_controller.h"
#include "features/call/ui/screen/call_screen_controller.h"
#include "features/call/ui/settings/call_settings_controller.h"
#include "features/call/ui/voice/voice_channel_members_controller.h"
#include "views/call/ui.h"

namespace ostrel::call {

// The key is the account name together with the room, so the same room seen from two accounts
// gives two entries. The banner and the voice channel list of one room ask with the same key. The
// caller has to keep the returned pointer for as long as it wants the members held.
std::shared_ptr<RoomCallMembers> holdCallMembers(ProviderScope& scope, const matrix::RoomId& room) {
    return scope.hold(roomCallMembersProvider, {activeClient(scope).name(), room});
}

View callScreen(ProviderScope& scope, const matrix::RoomId& room) {
    return View(views::call::ui::CallScreen,
                std::make_shared<CallScreenController>(callFlowServices(scope), scope.get(clockProvider),
                                                       activeClient(scope), room,
                                                       scope.get(callRemoteControlProvider)));
}

View callHeaderActions(ProviderScope& scope, const matrix::RoomId& room) {
    return View(views::call::ui::CallHeaderActions,
                std::make_shared<CallHeaderController>(callFlowServices(scope), scope.get(callFocusProvider),
                                                       activeClient(scope), room));
}

View ongoingCallBanner(ProviderScope& scope, const matrix::RoomId& room) {
    return View(views::call::ui::OngoingCallBanner,
                std::make_shared<OngoingCallController>(callFlowServices(scope), activeClient(scope), room,
                                                        holdCallMembers(scope, room)));
}

View voiceChannelMembers(ProviderScope& scope, const matrix::RoomId& room) {
    return View(
        views::call::ui::VoiceChannelMembers,
        std::make_shared<VoiceChannelMembersController>(
            scope.get(callControllerProvider), activeClient(scope), room, holdCallMembers(scope, room)));
}

// Works on the preferences and the overlays alone, so unlike the views above it asks for no active
// client.
View callSettingsSection(ProviderScope& scope) {
    return View(
        views::call::ui::CallSettingsSection,
        std::make_shared<CallSettingsController>(scope.get(callPrefsProvider), scope.get(overlaysProvider)));
}

void addCallLayers(ProviderScope& scope) {
    ShellLayers& layers = scope.get(shellLayersProvider);
    // Each call makes a separate controller, so the two places share services but not the state
    // they keep, such as the last call state and the route. The scope is captured by reference,
    // which is enough because the lambda is used within this function only.
    const auto overlay = [&scope](CallOverlayController::Place place) {
        return std::make_shared<CallOverlayController>(callFlowServices(scope), scope.get(callSoundsProvider),
                                                       scope.get(clockProvider), place);
    };
    layers.add(ShellPlace::callRingWatcher, makeCallRingWatcher(scope));
    auto pages = overlay(CallOverlayController::Place::pages);
    // Has to come before the View is made from pages: the banner and the prompt are CONSTANT
    // properties, so no signal would tell the view of a later change. The panel above the lock
    // gets no such views and keeps the empty defaults.
    pages->setRemoteControl(scope.get(callRemoteControlProvider).overlayViews());
    layers.add(ShellPlace::callOverlay, View(views::call::ui::CallOverlay, std::move(pages)));
    layers.add(ShellPlace::lockedRingPanel,
               View(views::call::ui::LockedRingPanel, overlay(CallOverlayController::Place::aboveLock)));
}

}  // namespace ostrel::call
