/*
 * Drives the chat list: it combines filter, chosen space, search, markers and preferences into
 * ListRules and hands them to the row model, which calls back to present each line. Changes from
 * the services arrive as signals and lead to new rules, newly presented rows or new chips. User
 * actions look the room up by id and pass it to RoomCommands, in coroutines where the action takes
 * time. The ids of invitations being answered are shared between answerInvite and present, which
 * shows them as busy.
 */
#include "features/rooms/room_list_controller.h"

#include "core/ports/call_port.h"
#include "core/prefs/chat_prefs.h"
#include "core/prefs/room_levels.h"
#include "features/rooms/actions/room_commands.h"
#include "features/rooms/model/room_index.h"
#include "matrix/client.h"
#include "matrix/push/push_rules.h"
#include "matrix/rooms/room.h"
#include "matrix/sync/sync_loop.h"

namespace ostrel {
namespace {

SwipeHint hintFor(RoomSwipeAction action) {
    if (action == RoomSwipeAction::none) return {};
    return {.icon = iconOf(action), .destructive = action == RoomSwipeAction::leave};
}

}  // namespace

// Members are initialised in the order of their declaration, and this depends on it: currentRules
// reads `_services` and `_searchText`, and present reads `_answering`, so these must come before
// `_rows`. `_isEmpty` in turn asks `_rows`.
RoomListController::RoomListController(Services services, std::unique_ptr<RoomCommands> commands)
    : _services(services),
      _commands(std::move(commands)),
      _rows(services.index, currentRules(),
            [this](const ListLine& line) { return QVariant::fromValue(present(line)); }),
      _isEmpty(_rows.rowCount() == 0),
      _hasSynced(services.client.sync().hasSynced()),
      _midnight(services.clock) {
    // For changes that can alter the look of a row as well as the choice of rows. New texts or
    // space names may leave the rules equal, so the rows are presented again after the refresh.
    const auto presentAgain = [this] {
        refresh();
        _rows.presentAgain();
    };
    connect(&services.filter, &ObservableBase::changed, this, &RoomListController::refresh);
    connect(&services.selectedSpace, &ObservableBase::changed, this, &RoomListController::refresh);
    connect(&services.levels, &LevelMarkersController::changed, this, &RoomListController::refresh);
    // Totals affect the counts and the offered networks on the chips, not the rules, so the chips
    // alone are rebuilt.
    connect(&services.index, &RoomIndex::totalsChanged, this, &RoomListController::refreshChips);
    connect(&services.index, &RoomIndex::spacesChanged, this, presentAgain);
    connect(&services.client.pushRules(), &matrix::PushRules::changed, this, presentAgain);
    connect(&Strings::installed(), &ObservableBase::changed, this, presentAgain);
    connect(&services.prefs, &ChatPrefsController::changed, this, presentAgain);
    connect(&services.calls, &Port::changed, this, presentAgain);
    // The swipe properties notify through their own signal; the `changed` that refresh emits does
    // not reach them.
    connect(&services.prefs, &ChatPrefsController::changed, this, &RoomListController::swipesChanged);

    // Queued, because a list that is being replaced is empty for a moment.
    connect(
        &_rows, &KeyedListModelBase::countChanged, this,
        [this] {
            if (assign(_isEmpty, _rows.rowCount() == 0)) emit emptinessChanged();
        },
        Qt::QueuedConnection);
    connect(
        &services.client.sync(), &matrix::SyncLoop::updated, this,
        [this] {
            // isLoading depends on this flag too, so an account without chats must leave the
            // loading state here although its row count never changes.
            if (assign(_hasSynced, true)) emit emptinessChanged();
        },
        Qt::QueuedConnection);
    // The signals above report later changes only, so the chips need a first filling.
    refreshChips();
    _midnight.startEachMidnight([this] { _rows.presentAgain(); });  // a time of day turns into "Yesterday"
}

RoomListController::~RoomListController() = default;

EmptyRoomsText RoomListController::emptyText() const {
    // An open search wins over the filter, even before any text is typed.
    return _searchOpen ? noMatchesText(Strings::current())
                       : emptyRoomsText(_services.filter.get(), Strings::current());
}

SwipeHint RoomListController::leftSwipe() const {
    return hintFor(_services.prefs.prefs().swipeActionLeft);
}

SwipeHint RoomListController::rightSwipe() const {
    return hintFor(_services.prefs.prefs().swipeActionRight);
}

void RoomListController::setSearchOpen(bool open) {
    if (!assign(_searchOpen, open)) return;
    // Runs on opening as well as on closing, so a search starts empty. It comes before refresh,
    // which parses this text into the rules.
    _searchText.clear();
    refresh();
}

void RoomListController::setSearchText(const QString& text) {
    if (assign(_searchText, text)) refresh();
}

void RoomListController::chooseChip(int index) {
    const ChatFilter filter = _chips.rows()[index].filter;
    // The filter `spaces` means nothing without a space, so pickSpace sets it once one has been
    // picked.
    if (filter == ChatFilter::spaces) {
        pickSpace();
    } else {
        _services.filter.set(filter);
    }
}

int RoomListController::roomLineFrom(int index, int steps) const {
    const int count = _rows.rowCount();
    if (count == 0) return -1;
    const int target = std::clamp(index + steps, 0, count - 1);
    if (_rows.rows()[target].room) return target;
    // A header has a room below it, and unless it is the first line, one above.
    return steps < 0 && target > 0 ? target - 1 : target + 1;
}

QString RoomListController::roomIdAt(int index) const {
    // The range is checked before the row is read. The test for a room matters because the key of
    // a header is a section number, which must not pass for a room id.
    const bool holdsRoom = index >= 0 && index < _rows.rowCount() && _rows.rows()[index].room;
    return holdsRoom ? _rows.rows()[index].key() : QString();
}

View RoomListController::voiceMembers(const QString& roomId) const {
    return _services.calls.voiceChannelMembers(matrix::RoomId(roomId));
}

void RoomListController::open(const QString& roomId) {
    if (matrix::Room* room = find(roomId)) _commands->openRoomOrVoiceChannel(*room);
}

Detached RoomListController::showSheet(QString roomId) {
    if (matrix::Room* room = find(roomId)) co_await _commands->showRoomActionsSheet(*room);
}

Detached RoomListController::showMenu(QString roomId, QPointF position) {
    if (matrix::Room* room = find(roomId)) co_await _commands->showRoomActionsSheet(*room, position);
}

Detached RoomListController::swipe(QString roomId, qreal distance) {
    // The guard emits when the coroutine ends, also if the room was not found or the action threw.
    // The id is a parameter by value because it is still needed after the suspension.
    const Finally settled(this, [this, roomId] { emit swipeSettled(roomId); });
    const ChatPrefs& prefs = _services.prefs.prefs();
    if (matrix::Room* room = find(roomId))
        co_await _commands->runRoomSwipeAction(*room,
                                               distance > 0 ? prefs.swipeActionLeft : prefs.swipeActionRight);
}

void RoomListController::accept(const QString& roomId) {
    answerInvite(matrix::RoomId(roomId), Answer::accept);
}

void RoomListController::decline(const QString& roomId) {
    answerInvite(matrix::RoomId(roomId), Answer::decline);
}

Detached RoomListController::startNewChat() {
    co_await _commands->showNewChatSheet();
}

ListRules RoomListController::currentRules() const {
    const ChatFilter filter = _services.filter.get();
    const QList<matrix::RoomId>& ghosted = _services.levels.markers().ghosted;
    // The chosen space is read under the filter `spaces` alone, so choosing another one under a
    // different filter leaves the rules as they were.
    const matrix::RoomId space =
        filter == ChatFilter::spaces ? _services.selectedSpace.get() : matrix::RoomId();
    return {.filter = filter,
            .spaceRooms = _services.index.spaces().spaceChildRoomIds(space),
            .ghosted = {ghosted.begin(), ghosted.end()},
            .query = SearchQuery::parse(_searchText),
            .sortMode = _services.prefs.prefs().sortMode,
            .groupIntoSections = _services.prefs.prefs().groupIntoSections};
}

RoomRowData RoomListController::present(const ListLine& line) const {
    // Just the title is set; the empty roomId marks the row as a header.
    if (!line.room) return {.title = sectionTitle(line.section, Strings::current())};
    // The index follows a switch of account a moment before this screen is replaced.
    const matrix::Room* room = _services.client.room(line.room->id());
    // Falls back on the id and name held in the facts, so the line stays in place without the live
    // room.
    if (!room) return {.roomId = line.key(), .title = line.room->chat.name};

    RoomRowData row = roomRowOf(*room, _services.clock.now(), Strings::current());
    row.busy = _answering.contains(room->id());
    row.callActive = _services.calls.hasActiveCall(room->id());
    if (_services.prefs.prefs().showSpaceLabelsOnChats)
        row.spaceLabels = _services.index.spaces().spaceLabelsFor(room->id());
    return row;
}

/// Null for an invitation too, which has its own two buttons and nothing else.
matrix::Room* RoomListController::find(const QString& roomId) const {
    matrix::Room* room = _services.client.room(matrix::RoomId(roomId));
    return room && room->membership() != matrix::Membership::invite ? room : nullptr;
}

void RoomListController::refresh() {
    // listReplaced depends on what the model reports, while `changed` below goes out each time,
    // because the search properties and the empty text notify through it.
    if (_rows.setRules(currentRules())) emit listReplaced();
    refreshChips();
    emit changed();
}

void RoomListController::refreshChips() {
    const ChatFilter current = _services.filter.get();
    std::vector<FilterChipData> chips;
    // Of the chips, the one for the archive alone carries a count; the others get 0.
    for (const ChatFilter filter : offeredFilters(current, _services.index.bridgedNetworks())) {
        chips.push_back(
            {.filter = filter,
             .label = chatFilterLabel(filter, Strings::current()),
             .selected = filter == current,
             .count = filter == ChatFilter::archived ? _services.index.archivedUnreadCount() : 0});
    }
    _chips.setRows(std::move(chips));
}

Detached RoomListController::pickSpace() {
    const auto space = co_await _commands->showSpacePickerSheet(_services.index.spaces());
    // Closing the sheet without a choice leaves filter and space as they were.
    if (!space) co_return;
    // The space goes in before the filter. The other way round, the list could be built once for
    // the space chosen earlier.
    _services.selectedSpace.set(*space);
    _services.filter.set(ChatFilter::spaces);
}

Detached RoomListController::answerInvite(matrix::RoomId id, Answer answer) {
    matrix::Room* room = _services.client.room(id);
    // A second tap while the first answer is under way ends here, so one invitation is not
    // answered twice at once.
    if (!room || _answering.contains(id)) co_return;
    // The id must be in the set before the row is presented again, as present reads the set to
    // mark the row busy.
    _answering.insert(id);
    _rows.presentAgain(id.toString());
    // Clears the busy mark however the answer ends, by success, failure or exception. It may
    // capture `id` by reference because the parameter lives in the coroutine's frame.
    const Finally done(this, [&] {
        _answering.remove(id);
        _rows.presentAgain(id.toString());
    });
    co_await (answer == Answer::accept ? _commands->acceptInvite(*room) : _commands->declineInvite(*room));
}

}  // namespace ostrel
