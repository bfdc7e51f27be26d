/*
 * Follows the chats that a bridge brings in and accepts the invitations among them. One controller
 * holds the newly connected network until a timer or the user clears it, and the card counts that
 * network's chats while it is set. Auto-join works independently of the card: it looks at rooms
 * whenever the directory, the preferences, the active client or a room changes. Both use the
 * bridge directory to tell which invitations belong to a bridge.
 */
#include "features/rooms/cards/bridge_arrival.h"

#include "core/matrix/active_client.h"
#include "core/prefs/new_chat_prefs.h"
#include "features/rooms/cards/card_strings.h"
#include "matrix/log.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_actions.h"
#include "matrix/rooms/rooms.h"
#include "matrix/sync/sync_loop.h"

namespace ostrel {
namespace {

constexpr Duration kArrivalTime = 10min;

}  // namespace

const Provider<BridgeArrivalController> bridgeArrivalProvider([](ProviderScope& scope) {
    return std::make_unique<BridgeArrivalController>(scope.get(clockProvider));
});

const Provider<BridgeAutoJoin> bridgeAutoJoinProvider([](ProviderScope& scope) {
    return std::make_unique<BridgeAutoJoin>(scope.get(clientProvider), scope.get(bridgeDirectoryProvider),
                                            scope.get(newChatPrefsProvider));
});

// The timeout ends in the same dismiss as the user's own, so the card goes in one way only.
void BridgeArrivalController::start(BridgeNetwork network) {
    _timer.start(kArrivalTime, [this] { dismiss(); });
    set(network);
}

void BridgeArrivalController::dismiss() {
    // Otherwise the timeout would still be pending after a dismissal by hand.
    _timer.stop();
    set(std::nullopt);
}

int bridgedChatCount(const QList<matrix::Room*>& rooms, BridgeNetwork network,
                     const BridgeDirectory& directory) {
    // A room that meets both conditions counts once. Invitations are included, so the number rises
    // before they have been accepted.
    return static_cast<int>(std::ranges::count_if(rooms, [&](const matrix::Room* room) {
        return bridgedNetworkOf(*room) == network || bridgeInviteNetwork(*room, directory) == network;
    }));
}

BridgeArrivalCard::BridgeArrivalCard(BridgeArrivalController& arrival,
                                     const Observable<BridgeDirectory>& directory, matrix::Client& client)
    : _arrival(arrival), _directory(directory), _client(client) {
    connect(&arrival, &ObservableBase::changed, this, &BridgeArrivalCard::refresh);
    connect(&directory, &ObservableBase::changed, this, &BridgeArrivalCard::refresh);
    connect(&client.sync(), &matrix::SyncLoop::updated, this, &BridgeArrivalCard::refresh);
    // The first description has to be made here, because describe is still pure virtual while the
    // base class is being constructed.
    refresh();
}

CardContent BridgeArrivalCard::describe() const {
    const auto network = _arrival.get();
    // Content without a title makes the base class hide the card.
    if (!network) return {};
    const CardStrings texts;
    const BridgeNetworkInfo& info = infoOf(*network);
    const int count = bridgedChatCount(_client.rooms().all(), *network, _directory.get());
    // The key depends on the network alone, so a growing count changes the card in place. At 0
    // chats it is busy and says that they are being brought in; at 3 it is no longer busy and
    // gives the number.
    return {.key = info.label,
            .icon = info.icon,
            .title = count == 0 ? texts.bringingIn(info.label) : texts.arrived(info.label, count),
            .message = texts.arrivalHint(),
            .busy = count == 0,
            .dismissible = true};
}

BridgeAutoJoin::BridgeAutoJoin(ActiveClient& active, const Observable<BridgeDirectory>& directory,
                               NewChatPrefsController& prefs)
    : _active(active), _directory(directory), _prefs(prefs) {
    connect(&directory, &ObservableBase::changed, this, &BridgeAutoJoin::considerAll);
    connect(&prefs, &NewChatPrefsController::changed, this, &BridgeAutoJoin::considerAll);
    active.follow(this, [this](matrix::Client& client, QObject* context) {
        // Tied to the context object that comes with the client, so the connection ends when that
        // object is destroyed, not only when this one is.
        connect(&client.rooms(), &matrix::Rooms::roomChanged, context,
                [this](matrix::Room* room) { consider(room); });
        // Invitations that are there already may never send another change, so they are looked at
        // once for each client.
        considerAll();
    });
}

void BridgeAutoJoin::considerAll() {
    // Loops over its own copy of the list, which stays valid even if a join changes the client's
    // rooms meanwhile.
    for (matrix::Room* room : QList(_active.client().rooms().all())) consider(room);
}

void BridgeAutoJoin::consider(matrix::Room* room) {
    if (room->membership() != matrix::Membership::invite || !_prefs.prefs().autoAcceptBridgeInvites) return;
    // The client's name is part of the key, so the same room invited under two accounts is handled
    // once for each of them.
    const QString key = room->client().name() + '|' + room->id().toString();
    if (_autoJoining.contains(key) || !bridgeInviteNetwork(*room, _directory.get())) return;
    // Entered before the join starts, so that changes signalled during it do not start a second
    // one. The key stays after a failure too, and the join is not tried again.
    _autoJoining.insert(key);
    join(*room).detach();
}

// The task is detached, so no caller could receive an exception; it is caught and logged here. The
// room has to outlive the request, as its id is read after the await.
Task<> BridgeAutoJoin::join(matrix::Room& room) {
    try {
        co_await room.actions().join();
    } catch (const std::exception& error) {
        qCWarning(matrix::matrixLog).noquote()
            << "[Ostrel] auto-joining bridge chat" << room.id().toString() << "failed" << error.what();
    }
}

}  // namespace ostrel
