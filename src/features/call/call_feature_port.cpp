#include "features/call/call_feature_port.h"

#include "core/matrix/accounts.h"
#include "features/call/backend/membership_publisher.h"
#include "features/call/backend/room_call_members.h"
#include "features/call/prefs/call_prefs.h"
#include "features/call/rtc/call_member.h"
#include "matrix/client.h"
#include "matrix/event.h"
#include "matrix/sync/sync_loop.h"

namespace ostrel::call {

CallFeaturePort::CallFeaturePort(ProviderScope& scope)
    : _scope(scope), _accounts(scope.get(accountsProvider)), _prefs(scope.get(callPrefsProvider)) {
    connect(&_accounts, &AccountsController::changed, this, &Port::changed);
    connect(&_prefs, &CallPrefsController::changed, this, &Port::changed);
    _accounts.forEachClient(this, [this](matrix::Client& client) {
        connect(&client.sync(), &matrix::SyncLoop::stateEvent, this, [this](const matrix::EventPtr& event) {
            if (event->type == QLatin1String(kCallMemberType)) emit changed();
        });
    });
}

bool CallFeaturePort::hasActiveCall(const matrix::RoomId& id) const {
    if (const auto watched = _calls.find(id); watched != _calls.end()) {
        if (!watched->second->get().isEmpty()) return true;
        _calls.erase(watched);
        return false;
    }
    const matrix::Client* client = _accounts.state().active();
    const matrix::Room* room = client ? client->room(id) : nullptr;
    if (!room || roomCallMembers(*room, _scope.get(clockProvider).now().toMSecsSinceEpoch()).isEmpty())
        return false;
    // A room without a call is asked again when a membership arrives; one with a call needs its expiries.
    auto members = _scope.hold(roomCallMembersProvider, id);
    // Queued, since the answer to the news drops the watch of a room whose call is over.
    connect(members.get(), &RoomCallMembers::changed, this, &Port::changed, Qt::QueuedConnection);
    _calls.emplace(id, std::move(members));
    return true;
}

bool CallFeaturePort::isAutoMuted(const matrix::RoomId& room) const {
    return _prefs.prefs().autoMuteRooms.contains(room);
}

void CallFeaturePort::setAutoMute(const matrix::RoomId& room, bool on) {
    _prefs.setAutoMute(room, on);
}

}  // namespace ostrel::call
