/*
 * Shows what a space contains by combining the server's list with what the client knows locally.
 * `load()` fetches the entries once at construction and again after a voice channel was created.
 * `rows()` is worked out anew on each read from those entries, the current memberships and the
 * joins under way. The properties share the one signal `changed`, so a change to any of these
 * inputs has to be followed by it or the page keeps showing old values.
 */
#include "features/spaces/hierarchy/space_hierarchy_controller.h"

#include "core/matrix/display_names.h"
#include "core/overlays/overlays.h"
#include "core/ports/call_port.h"
#include "core/router/router.h"
#include "core/utils/describe_error.h"
#include "features/rooms/model/room_facts.h"
#include "features/spaces/space_commands.h"
#include "features/spaces/spaces_strings.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"

namespace ostrel {

QList<HierarchyRow> hierarchyRows(const matrix::RoomId& space, const QList<matrix::SpaceEntry>& entries,
                                  const QSet<matrix::RoomId>& joined) {
    QList<HierarchyRow> rows;
    for (const matrix::SpaceEntry& entry : entries) {
        if (entry.id == space) continue;
        // The first text that is not empty wins: name, then alias, then id. A room without a name
        // but with the alias "#dev:host" is titled "#dev:host", so a row has a title even when the
        // server sends neither.
        const QString title = !entry.name.isEmpty()             ? entry.name
                              : !entry.canonicalAlias.isEmpty() ? entry.canonicalAlias
                                                                : entry.id.toString();
        // `joining` stays false here because this function knows nothing of running joins;
        // `rows()` fills it in afterwards.
        rows.append({.id = entry.id.toString(),
                     .title = title,
                     .topic = entry.topic,
                     .isSpace = entry.roomType == "m.space",
                     .isVoiceChannel = entry.roomType == "org.matrix.msc3417.call",
                     .joined = joined.contains(entry.id)});
    }
    return rows;
}

SpaceHierarchyController::SpaceHierarchyController(matrix::Client& client, Router& router, Overlays& overlays,
                                                   CallPort& calls, std::unique_ptr<SpaceCommands> commands,
                                                   matrix::RoomId space)
    : _client(client),
      _router(router),
      _overlays(overlays),
      _calls(calls),
      _commands(std::move(commands)),
      _space(std::move(space)) {
    // These signals only make QML read the properties again. A room joined elsewhere thus changes
    // its row at once, without another request to the server.
    connect(&client.rooms(), &matrix::Rooms::roomChanged, this, &SpaceHierarchyController::changed);
    connect(&client.rooms(), &matrix::Rooms::roomRemoved, this, &SpaceHierarchyController::changed);
    connect(&calls, &Port::changed, this, &SpaceHierarchyController::changed);
    load();
}

SpaceHierarchyController::~SpaceHierarchyController() = default;

QString SpaceHierarchyController::title() const {
    const matrix::Room* room = _client.room(_space);
    // The client has no room object for a space it does not know, so a general word stands in for
    // the name.
    return room ? roomDisplayName(*room) : SpacesStrings().space();
}

bool SpaceHierarchyController::isKnown() const {
    return _client.room(_space) != nullptr;
}

QList<HierarchyRow> SpaceHierarchyController::rows() const {
    QList<HierarchyRow> rows = hierarchyRows(_space, _entries, joinedRooms());
    for (HierarchyRow& row : rows) row.joining = _joining.contains(matrix::RoomId(row.id));
    return rows;
}

QSet<matrix::RoomId> SpaceHierarchyController::joinedRooms() const {
    QSet<matrix::RoomId> joined;
    for (const matrix::Room* room : _client.rooms().all()) {
        // The client also lists rooms with other memberships, such as invitations, and those must
        // still be offered for joining.
        if (room->membership() == matrix::Membership::join) joined.insert(room->id());
    }
    return joined;
}

Detached SpaceHierarchyController::load() {
    try {
        // If the request throws, the assignment does not happen and the entries loaded before stay
        // in place.
        _entries = co_await _client.rooms().hierarchy(_space);
    } catch (const std::exception&) {
        _error = describeError(std::current_exception());
    }
    // Reached after success and failure alike, so the loading state ends in both cases.
    _loading = false;
    emit changed();
}

bool SpaceHierarchyController::canAddVoiceChannel() const {
    return _calls.canAddVoiceChannel(_space);
}

Detached SpaceHierarchyController::addVoiceChannel() {
    // The new channel is not in `_entries` yet, so the list is fetched again, but only if the
    // channel was really created.
    if (co_await _calls.createVoiceChannel(_space)) load();
}

void SpaceHierarchyController::open(const QString& id) {
    // Nested spaces open their own page, and voice channels are joined if calls are installed.
    // Everything else opens as a room, including a voice channel without calls installed and an id
    // that the list does not contain.
    const auto entry = std::ranges::find(_entries, matrix::RoomId(id), &matrix::SpaceEntry::id);
    if (entry != _entries.end() && entry->roomType == "m.space")
        _router.push("/spaces/" + id);
    else if (entry != _entries.end() && entry->roomType == "org.matrix.msc3417.call" && _calls.isInstalled())
        _calls.joinVoiceChannel(matrix::RoomId(id));
    else
        _router.openRoom(matrix::RoomId(id));
}

// The id is taken by value because the coroutine may still need it after the caller's string is
// gone. A second tap during a running join does nothing.
Detached SpaceHierarchyController::join(QString id) {
    if (!_joining.contains(matrix::RoomId(id))) co_await joinRoom(matrix::RoomId(id));
}

Task<> SpaceHierarchyController::joinRoom(matrix::RoomId room) {
    // Marked before the first suspension, so the row shows the join at once and `join()` can turn
    // away a repeat. The mark goes again before the result is looked at, so a failed join can be
    // retried.
    _joining.insert(room);
    emit changed();
    const auto joined = co_await _overlays.runWithFeedback(this, _client.rooms().join(room.toString()));
    _joining.remove(room);
    emit changed();
    if (joined) open(room.toString());
}

View SpaceHierarchyController::members(const QString& id) {
    const matrix::Room* room = _client.room(matrix::RoomId(id));
    // Gives an empty View for a room that is unknown, not joined or no voice channel. This asks
    // the client's room, not the server's entry.
    if (!room || room->membership() != matrix::Membership::join || !isVoiceChannel(*room)) return {};
    return _calls.voiceChannelMembers(room->id());
}

Detached SpaceHierarchyController::showOptions(QString id) {
    // The list needs a name: `rows()` returns a temporary, and `std::ranges::find` over a
    // temporary gives no usable iterator.
    const QList<HierarchyRow> all = rows();
    const auto row = std::ranges::find(all, id, &HierarchyRow::id);
    if (row != all.end() && row->isVoiceChannel)
        co_await _calls.showVoiceChannelOptions(matrix::RoomId(id), row->title);
}

Detached SpaceHierarchyController::leave() {
    co_await _commands->confirmAndLeaveSpace(_space);
}

}  // namespace ostrel
