/*
 * Takes the user from the wish to call to a started call, as one coroutine that asks its questions
 * in order: is there a call server, may the user join, may a running call be left. A missing
 * server or right is told in a snack, while a refused dialog or a vanished room ends the flow
 * silently. Room pointers do not outlast a wait: after each dialog or request the room is looked
 * up again by account and id.
 */
#include "features/call/ui/call_flow.h"

#include "core/matrix/accounts.h"
#include "core/overlays/overlays.h"
#include "core/overlays/standard_overlays.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "features/call/controller/call_controller.h"
#include "features/call/prefs/call_prefs.h"
#include "features/call/rtc/call_events.h"
#include "features/call/rtc/call_permissions.h"
#include "features/call/ui/call_strings.h"
#include "matrix/client.h"
#include "matrix/rooms/power_levels.h"
#include "matrix/rooms/room.h"

namespace ostrel::call {

bool isVoiceChannel(const matrix::Room& room) {
    const QString type = room.roomType();
    // A room without a type has an empty string here, which is passed on as no type at all.
    return isVoiceChannelType(type.isEmpty() ? std::nullopt : std::optional(type));
}

void openCallScreen(Router& router, const matrix::RoomId& room) {
    router.push(callLocation(room));
}

matrix::Room* CallStartFlow::find(const QString& account, const matrix::RoomId& room) const {
    matrix::Client* client = _services.accounts.state().find(account);
    return client ? client->room(room) : nullptr;
}

// The arguments are taken by value, since the coroutine reads them after suspensions, when the
// caller's own may be gone.
Task<> CallStartFlow::start(QString account, matrix::RoomId roomId, Options options) {
    const CallStrings texts;
    const std::optional<LivekitFocus> focus = co_await _services.backend.focusFor(account);
    if (!focus) co_return _services.overlays.showInfoSnack(texts.noCallServer());
    matrix::Room* room = find(account, roomId);
    if (!room) co_return;
    if (!canJoinCalls(*room)) {
        // Opening calls to everyone is offered only to those who may change the room's power
        // levels; others could not carry it out.
        if (!room->permissions().canSendState(QStringLiteral("m.room.power_levels")))
            co_return _services.overlays.showInfoSnack(texts.notAllowed());
        const bool confirmed =
            co_await _services.overlays.showConfirmDialog({.title = texts.enableTitle(),
                                                           .message = texts.enableMessage(),
                                                           .confirmLabel = texts.enableConfirm(),
                                                           .destructive = false});
        if (!confirmed) co_return;
        // The client may have gone or been replaced while the dialog was open, which would leave
        // the old pointer dangling.
        room = find(account, roomId);
        if (!room) co_return;
        if (!co_await _services.overlays.runWithFeedback(this, enableCallsForEveryone(*room))) co_return;
        room = find(account, roomId);
        if (!room) co_return;
    }
    // A copy, taken after the waits above, so that it shows the call that runs now and stays the
    // same through the next dialog.
    const CallState current = _services.calls.state();
    if (options.replaceActive && isActive(current.phase)) {
        const matrix::Room* running =
            current.account && current.roomId ? find(*current.account, *current.roomId) : nullptr;
        // A call in a voice channel of the active account is left without a question. One in an
        // ordinary room, under another account, or in a room that is no longer found needs a
        // confirmation. `running` is set only when `current.account` is, so the dereference holds.
        const bool runsInVoiceChannel =
            running && _services.accounts.state().activeName == *current.account && isVoiceChannel(*running);
        if (!runsInVoiceChannel) {
            const bool confirmed =
                co_await _services.overlays.showConfirmDialog({.title = texts.leaveTitle(),
                                                               .message = texts.leaveMessage(),
                                                               .confirmLabel = texts.leaveConfirm(),
                                                               .destructive = true});
            if (!confirmed) co_return;
        }
        _services.calls.hangUp();
        room = find(account, roomId);
        if (!room) co_return;
    }
    openCallScreen(_services.router, roomId);
    // The start goes on when the view that asked for it goes: the call screen shows how it ends.
    _services.calls.start(callRoomOf(*room, account), options.video, options.micOn).detach();
}

CallFlowServices callFlowServices(ProviderScope& scope) {
    // These are references, so the scope's objects must outlive whatever keeps the result.
    return {.calls = scope.get(callControllerProvider),
            .backend = scope.get(callBackendProvider),
            .accounts = scope.get(accountsProvider),
            .prefs = scope.get(callPrefsProvider),
            .overlays = scope.get(overlaysProvider),
            .router = scope.get(routerProvider)};
}

}  // namespace ostrel::call
