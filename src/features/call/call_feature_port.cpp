/*
 * Answers what other features ask about calls, mostly by handing the question to the call services
 * and views of one provider scope. Changes of the accounts, the preferences and the members of
 * watched rooms all end in the one changed signal. Call presence, joining and channel creation
 * work on the account that is active at that moment and do nothing without one. Joining goes
 * through the start flow, while creating a channel and showing its options wait for a dialog or
 * sheet.
 */
#include "features/call/call_feature_port.h"

#include "core/matrix/accounts.h"
#include "core/overlays/overlays.h"
#include "core/overlays/standard_overlays.h"
#include "core/prefs/new_chat_prefs.h"
#include "features/call/controller/call_controller.h"
#include "features/call/prefs/call_prefs.h"
#include "features/call/rtc/room_call_members.h"
#include "features/call/ui/call_strings.h"
#include "features/call/ui/call_views.h"
#include "features/call/ui/voice/occupied_voice_channels_controller.h"
#include "features/call/ui/voice/voice_channel_creation.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "views/call/ui.h"
#include "views/core.h"

namespace ostrel::call {

CallFeaturePort::CallFeaturePort(ProviderScope& scope)
    : _scope(scope), _services(callFlowServices(scope)), _flow(_services, this) {
    connect(&_services.accounts, &AccountsController::changed, this, &Port::changed);
    connect(&_services.prefs, &CallPrefsController::changed, this, &Port::changed);
}

bool CallFeaturePort::hasActiveCall(const matrix::RoomId& id) const {
    const matrix::Client* client = _services.accounts.state().active();
    if (!client) return false;
    const AccountRoom key{client->name(), id};
    // Members are held from the first question on and for as long as the port lives, as nothing
    // removes them. The account's name is part of the key, so a room seen from two accounts has
    // two entries.
    auto found = _members.find(key);
    if (found == _members.end()) {
        // Nothing is held for a room that the client does not know yet, so a later question tries
        // again.
        if (!client->room(id)) return false;
        auto members = _scope.hold(roomCallMembersProvider, key);
        // Queued, as the news may be told while the room list asks.
        connect(members.get(), &RoomCallMembers::changed, this, &Port::changed, Qt::QueuedConnection);
        found = _members.emplace(key, std::move(members)).first;
    }
    return !found->second->get().isEmpty();
}

bool CallFeaturePort::isAutoMuted(const matrix::RoomId& room) const {
    return _services.prefs.prefs().autoMuteRooms.contains(room);
}

void CallFeaturePort::setAutoMute(const matrix::RoomId& room, bool on) {
    _services.prefs.setAutoMute(room, on);
}

View CallFeaturePort::headerActions(const matrix::RoomId& room) {
    return callHeaderActions(_scope, room);
}

View CallFeaturePort::ongoingCallBanner(const matrix::RoomId& room) {
    return call::ongoingCallBanner(_scope, room);
}

View CallFeaturePort::settingsSection() {
    return callSettingsSection(_scope);
}

View CallFeaturePort::voiceChannelMembers(const matrix::RoomId& room) {
    return call::voiceChannelMembers(_scope, room);
}

void CallFeaturePort::joinVoiceChannel(const matrix::RoomId& room) {
    const CallState& state = _services.calls.state();
    // A call that already runs in this room only has its screen opened; the start below would
    // replace it.
    if (isActive(state.phase) && state.roomId == room) return openCallScreen(_services.router, room);
    const matrix::Client* client = _services.accounts.state().active();
    if (!client) return;
    _flow.start(client->name(), room, {.micOn = !isAutoMuted(room), .replaceActive = true}).detach();
}

View CallFeaturePort::occupiedVoiceChannels(const matrix::RoomId& space) {
    matrix::Client* client = _services.accounts.state().active();
    if (!client) return {};
    // These functions capture the port, so the controller may call them only while the port lives.
    OccupiedVoiceChannelsController::Services services{
        .members = [this](const matrix::RoomId& room) { return holdCallMembers(_scope, room); },
        .membersView = [this](const matrix::RoomId& room) { return call::voiceChannelMembers(_scope, room); },
        .join = [this](const matrix::RoomId& room) { joinVoiceChannel(room); }};
    return View(views::call::ui::OccupiedVoiceChannels,
                std::make_shared<OccupiedVoiceChannelsController>(std::move(services), *client, space));
}

bool CallFeaturePort::canAddVoiceChannel(const matrix::RoomId& space) const {
    const matrix::Client* client = _services.accounts.state().active();
    const matrix::Room* room = client ? client->room(space) : nullptr;
    return room && canAddToSpace(*room);
}

Task<bool> CallFeaturePort::createVoiceChannel(matrix::RoomId space) {
    const auto dialog = std::make_shared<CreateVoiceChannelController>(
        _scope.get(newChatPrefsProvider).prefs().encryptNewRooms);
    co_await _services.overlays.showDialog(View(views::call::ui::CreateVoiceChannelDialog, dialog));
    const auto& request = dialog->request();
    // Read after the dialog has closed, as the active account or its rooms may have changed while
    // it was open. A dialog that closes without a request creates nothing.
    matrix::Client* client = _services.accounts.state().active();
    matrix::Room* room = client ? client->room(space) : nullptr;
    if (!request || !room) co_return false;
    const auto created = co_await _services.overlays.runWithFeedback(
        this, call::createVoiceChannel(*room, request->encrypted, request->name),
        CallStrings().createdVoiceChannel(request->name));
    co_return created.has_value();
}

Task<> CallFeaturePort::showVoiceChannelOptions(matrix::RoomId room, QString title) {
    CallPrefsController& prefs = _scope.get(callPrefsProvider);
    // Reads the preference anew at each call, so that the same function fills the sheet at first
    // and after a change.
    const auto rows = [&prefs, room] {
        const CallStrings texts;
        return QList<SheetAction>{prefs.prefs().autoMuteRooms.contains(room)
                                      ? SheetAction{"mic_off", texts.muteOnJoin(), texts.joinsMuted()}
                                      : SheetAction{"mic", texts.muteOnJoin(), texts.joinsUnmuted()}};
    };
    const auto sheet = std::make_shared<ActionSheetController>(rows());
    // The preference may change from another device while the sheet is open; the row shows it at once.
    connect(&prefs, &CallPrefsController::changed, sheet.get(),
            [sheet = sheet.get(), rows] { sheet->setActions(rows()); });
    co_await _services.overlays.showOstrelSheet(View(views::core::ActionSheet, sheet), title);
    // Flips the value as it is now, not as it was when the sheet opened: if the room became muted
    // meanwhile, the row says so and the pick unmutes it.
    if (sheet->picked()) setAutoMute(room, !isAutoMuted(room));
}

}  // namespace ostrel::call
