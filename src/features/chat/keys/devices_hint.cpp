/*
 * Finds the members of an encrypted room who have no known devices and words a hint about them,
 * unless the user has dismissed it. `followRoom` starts `repair` when encryption shows up,
 * `repair` fills `_missing` without the bridge accounts, and `text` compares that with
 * `_dismissed`. Dismissals are kept per room in the preference store, so they outlast the
 * controller.
 */
#include "features/chat/keys/devices_hint.h"

#include "features/chat/keys/key_strings.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"
#include "platform/preference_store.h"

namespace ostrel {

using namespace matrix;

namespace {

constexpr qsizetype kNamedMembers = 3;

// Part of the stored data: another key would bring back hints that were dismissed before.
QString dismissalsKey(const RoomId& room) {
    return "chat.devicesHintDismissed." + room.toString();
}

// Joins three sources: the bots found in the room, those in the directory, and for each known
// network the usual bot name on the user's own server, which also covers a bot that neither of the
// others lists.
UserIds possibleBridgeBots(const Room& room, const BridgeDirectory& directory) {
    UserIds bots = bridgeBotsOf(room);
    for (const BridgeEndpoint& endpoint : directory.endpoints) bots.insert(endpoint.bot);
    const QString ownServer = room.client().userId().serverName();
    for (const BridgeNetwork network : kBridgeNetworks)
        bots.insert(UserId(u'@' + infoOf(network).botLocalpart + u':' + ownServer));
    return bots;
}

}  // namespace

const Provider<DevicesHintDismissals> devicesHintDismissalsProvider([](ProviderScope& scope) {
    return std::make_unique<DevicesHintDismissals>(scope.get(sharedPreferencesProvider));
});

UserIds DevicesHintDismissals::read(const RoomId& room) const {
    UserIds users;
    for (const QString& id : _store.getStringList(dismissalsKey(room)).value_or(QStringList()))
        users.insert(UserId(id));
    return users;
}

// Replaces the room's whole list, so `users` must include the earlier dismissals. Sorting keeps
// the stored list independent of the set's order.
void DevicesHintDismissals::write(const RoomId& room, const UserIds& users) {
    QStringList ids;
    for (const UserId& user : users) ids.append(user.toString());
    ids.sort();
    _store.setStringList(dismissalsKey(room), ids);
}

bool devicesHintVisible(const UserIds& missing, const UserIds& dismissed) {
    // An empty `missing` is contained in every set, so nothing is shown then. With a and b missing
    // and only a dismissed, the hint shows, and `text` names both.
    return !dismissed.contains(missing);
}

QString devicesHintText(const QStringList& names, Strings strings) {
    const QStringList named = names.mid(0, kNamedMembers);
    // Five names give three joined ones and a count of 2; two names give both and a count of 0.
    return KeyStrings(strings).noDevicesKnown(named.join(", "),
                                              static_cast<int>(names.size() - named.size()));
}

DevicesHintController::DevicesHintController(Room& room, DevicesHintDismissals& dismissals,
                                             const Observable<BridgeDirectory>& bridges)
    : _room(&room), _bridges(bridges), _dismissals(dismissals), _dismissed(dismissals.read(room.id())) {
    connect(&room, &Room::changed, this, &DevicesHintController::followRoom);
    connect(&Strings::installed(), &ObservableBase::changed, this, &DevicesHintController::changed);
    followRoom();
}

QString DevicesHintController::text() const {
    if (!_room || !devicesHintVisible(_missing, _dismissed)) return {};
    QStringList names;
    for (const UserId& user : _missing) names.append(_room->members().get(user).name());
    names.sort();
    return devicesHintText(names, Strings::current());
}

Detached DevicesHintController::repair() {
    // Sets the flag and tests its old value in one step, so a second call during a search returns
    // at once.
    if (!_room || std::exchange(_busy, true)) co_return;
    emit changed();
    UserIds missing = co_await repairRoomDeviceTracking(*_room);
    // The room may have gone during the wait, which clears the pointer.
    if (!_room) co_return;

    // Gathered after the wait, so that bots which became known meanwhile are left out too.
    const UserIds bots = possibleBridgeBots(*_room, _bridges.get());
    missing.removeIf([&](const UserId& user) { return isBridgeAccount(user, bots); });
    _missing = std::move(missing);
    _busy = false;
    emit changed();
}

void DevicesHintController::dismiss() {
    // Adds to the earlier dismissals, as `write` replaces the list. The hint hides because
    // `_missing` is now a subset, and returns once a search finds someone new.
    _dismissed.unite(_missing);
    if (_room) _dismissals.write(_room->id(), _dismissed);
    emit changed();
}

void DevicesHintController::followRoom() {
    if (assign(_encrypted, _room->isEncrypted())) repair();
    // One of those named may have a new name.
    if (devicesHintVisible(_missing, _dismissed)) emit changed();
}

}  // namespace ostrel
