/*
 * Feeds two pages: the overview of top-level spaces, and the list of chats that belong to no
 * joined space. Both rest on `roomsOutsideAnySpace`, which the first only counts for its subtitle
 * and the second turns into rows. The overview controller stores no rows and computes them when
 * QML reads a property, so it merely passes the index's signals on as `changed`. The home
 * controller keeps a list model instead and refills it in `refresh()` on the same signals. Actions
 * go on to the router, the call port or the command objects.
 */
#include "features/spaces/overview/spaces_overview_controller.h"

#include "base/clock.h"
#include "core/ports/call_port.h"
#include "core/router/router.h"
#include "features/rooms/actions/room_commands.h"
#include "features/rooms/model/room_index.h"
#include "features/spaces/space_commands.h"
#include "features/spaces/spaces_strings.h"
#include "matrix/client.h"

namespace ostrel {

QString spaceCountLine(const Spaces& spaces, const RoomFacts& space, Strings strings) {
    const SpacesStrings texts(strings);
    const auto nested = static_cast<int>(spaces.nestedSpacesOf(space).size());
    // Nested spaces are taken to be among the children, so subtracting them leaves the rest: 5
    // children with 2 nested spaces count as 3 rooms. Children that the user has not joined are
    // included in that number.
    const auto rooms = static_cast<int>(space.children.size()) - nested;
    // The two texts are put together without a separator, so the nested part has to bring its own.
    return nested == 0 ? texts.roomCount(rooms) : texts.roomCount(rooms) + texts.nestedCount(nested);
}

QList<RoomFactsPtr> roomsOutsideAnySpace(const RoomIndex& index) {
    // A set, because one room may be listed by several spaces.
    QSet<matrix::RoomId> listed;
    for (const RoomFactsPtr& space : index.spaces().joinedSpaces())
        listed.unite(index.spaces().spaceChildRoomIds(space->id()));
    QList<RoomFactsPtr> rooms;
    for (const RoomFactsPtr& room : index.rooms()) {
        if (room->membership == matrix::Membership::join && !room->chat.isSpace &&
            !listed.contains(room->id()))
            rooms.append(room);
    }
    // Compares the pair in descending order, activity first and name second. Chats last active at
    // 9:00 (A), 8:00 (B) and 8:00 (C) come out as A, C, B. Chats equal in both keep the order of
    // the index.
    std::ranges::stable_sort(rooms, std::greater(), [](const RoomFactsPtr& room) {
        return std::pair(room->chat.lastActivity, room->sortName);
    });
    return rooms;
}

SpacesOverviewController::SpacesOverviewController(RoomIndex& rooms, Router& router, CallPort& calls,
                                                   std::unique_ptr<SpaceCommands> spaceCommands,
                                                   std::unique_ptr<RoomCommands> roomCommands)
    : _rooms(rooms),
      _router(router),
      _calls(calls),
      _spaceCommands(std::move(spaceCommands)),
      _roomCommands(std::move(roomCommands)) {
    // Counts and names depend on the spaces, on single rooms and on a rebuilt index, and the
    // subtitles also on the language, hence the fourth connection.
    connect(&rooms, &RoomIndex::spacesChanged, this, &SpacesOverviewController::changed);
    connect(&rooms, &RoomIndex::roomChanged, this, &SpacesOverviewController::changed);
    connect(&rooms, &RoomIndex::rebuilt, this, &SpacesOverviewController::changed);
    connect(&Strings::installed(), &ObservableBase::changed, this, &SpacesOverviewController::changed);
}

SpacesOverviewController::~SpacesOverviewController() = default;

QString SpacesOverviewController::homeSubtitle() const {
    return SpacesStrings().homeCount(static_cast<int>(roomsOutsideAnySpace(_rooms).size()));
}

QList<SpaceRow> SpacesOverviewController::spaces() const {
    QList<SpaceRow> rows;
    const Spaces& spaces = _rooms.spaces();
    // Only the top level gets rows; spaces below it show up in the count of their parent's
    // subtitle.
    for (const RoomFactsPtr& space : spaces.topLevelSpaces()) {
        rows.append({.id = space->id().toString(),
                     .title = space->chat.name,
                     .subtitle = spaceCountLine(spaces, *space, Strings::current())});
    }
    return rows;
}

void SpacesOverviewController::openHome() {
    // Shares its prefix with the pages of single spaces. Matrix room ids start with "!", so no id
    // can be mistaken for "home".
    _router.push("/spaces/home");
}

void SpacesOverviewController::open(const QString& id) {
    _router.push("/spaces/" + id);
}

Detached SpacesOverviewController::showActions(QString id) {
    co_await _spaceCommands->showSpaceActions(matrix::RoomId(id));
}

Detached SpacesOverviewController::joinByAddress() {
    co_await _roomCommands->showJoinRoomDialog();
}

Detached SpacesOverviewController::newSpace() {
    co_await _spaceCommands->showCreateSpaceDialog();
}

HomeRoomsController::HomeRoomsController(RoomIndex& rooms, matrix::Client& client, const Clock& clock,
                                         CallPort& calls, std::unique_ptr<RoomCommands> commands)
    : _rooms(rooms), _client(client), _clock(clock), _calls(calls), _commands(std::move(commands)) {
    connect(&rooms, &RoomIndex::roomChanged, this, &HomeRoomsController::refresh);
    connect(&rooms, &RoomIndex::rebuilt, this, &HomeRoomsController::refresh);
    connect(&rooms, &RoomIndex::spacesChanged, this, &HomeRoomsController::refresh);
    connect(&Strings::installed(), &ObservableBase::changed, this, &HomeRoomsController::refresh);
    // The signals report later changes only, so the model is filled once here with what the index
    // already holds.
    refresh();
}

HomeRoomsController::~HomeRoomsController() = default;

void HomeRoomsController::refresh() {
    // Read once for all rows, so that they are described relative to the same moment.
    const QDateTime now = _clock.now();
    std::vector<RoomRowData> rows;
    for (const RoomFactsPtr& facts : roomsOutsideAnySpace(_rooms)) {
        const matrix::Room* room = _client.room(facts->id());
        // The row is built from the client's room, not from the index's facts, so an entry without
        // such a room is left out.
        if (!room) continue;
        RoomRowData row = roomRowOf(*room, now, Strings::current());
        // `roomRowOf` builds the row for the general chat list, so the parts unwanted here are
        // reset before the row goes to the model.
        row.callActive = false;
        row.spaceLabels.clear();
        rows.push_back(std::move(row));
    }
    // Takes the complete new list each time; rows that no longer belong are gone simply because
    // they are missing from it.
    _rows.setRows(std::move(rows));
}

void HomeRoomsController::open(const QString& id) {
    // The id comes from QML and the room may have disappeared since, in which case nothing
    // happens. The sheet and the menu below treat an unknown id the same way.
    if (matrix::Room* room = _client.room(matrix::RoomId(id))) _commands->openRoomOrVoiceChannel(*room);
}

Detached HomeRoomsController::showSheet(QString id) {
    if (matrix::Room* room = _client.room(matrix::RoomId(id)))
        co_await _commands->showRoomActionsSheet(*room);
}

Detached HomeRoomsController::showMenu(QString id, QPointF position) {
    // The same actions as `showSheet`, but with a position for where to show them.
    if (matrix::Room* room = _client.room(matrix::RoomId(id)))
        co_await _commands->showRoomActionsSheet(*room, position);
}

View HomeRoomsController::voiceMembers(const QString& id) const {
    // The id goes to the call port without a look at the client, so the port decides what an
    // unknown or ordinary room yields.
    return _calls.voiceChannelMembers(matrix::RoomId(id));
}

View SpacesOverviewController::occupiedVoiceChannels(const QString& id) {
    return _calls.occupiedVoiceChannels(matrix::RoomId(id));
}

}  // namespace ostrel
