/*
 * Opens a room's timeline, turns it into rows and pages through its history for scrolling, search
 * and jumps to an event. Timeline signals lead to `update`, which has the feed catch up before
 * `changed` tells the views. Opening and paging take turns under `_loadingTurn`, so a page request
 * waits for the timeline and no two pages overlap. A new query or preference yields a new filter,
 * and coroutines that wait for progress wake on `changed` and check their condition again.
 */
#include "features/chat/base/chat_controller.h"

#include "core/matrix/active_client.h"
#include "core/prefs/chat_prefs.h"
#include "core/search/ranking.h"
#include "features/chat/base/timeline_adapter.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_actions.h"
#include "matrix/rooms/room_members.h"
#include "matrix/timeline/timeline.h"

namespace ostrel {

using namespace matrix;

namespace {

// Used by search and by jumps to an event; `loadMore` asks for pages of `Timeline::kPageSize`.
constexpr int kLongPageSize = 250;
constexpr auto kPauseAfterFailure = 2s;
constexpr auto kSearchDebounce = 200ms;
constexpr auto kReadMarkerDebounce = 600ms;

}  // namespace

const KeyedProvider<std::pair<QString, RoomId>, ChatController> chatControllerProvider(
    [](ProviderScope& scope, const std::pair<QString, RoomId>& key) {
        return std::make_shared<ChatController>(activeClient(scope), scope.get(chatPrefsProvider),
                                                key.second);
    });

// The account's name keeps the same room apart under two accounts; the factory itself reads only
// the room id from the key.
std::shared_ptr<ChatController> holdChat(ProviderScope& scope, const RoomId& room) {
    return scope.hold(chatControllerProvider, {activeClient(scope).name(), room});
}

ChatController::ChatController(Client& client, ChatPrefsController& prefs, RoomId roomId)
    : _client(&client),
      _prefs(prefs),
      _roomId(std::move(roomId)),
      _pauseAfterFailure(client.clock()),
      _showJoinLeaveEvents(prefs.prefs().showJoinLeaveEvents),
      _searchDebounce(client.clock()),
      _readMarkerTimer(client.clock()) {
    connect(&prefs, &ChatPrefsController::changed, this, [this] {
        // Comparing with the own copy lets changes of other preferences pass without a new filter.
        if (assign(_showJoinLeaveEvents, _prefs.prefs().showJoinLeaveEvents)) applyFilter();
    });
    connect(&client, &QObject::destroyed, this, &ChatController::end);
    load();
}

ChatController::~ChatController() = default;

Client* ChatController::client() const {
    return _client;
}

Room* ChatController::room() const {
    return _client ? _client->room(_roomId) : nullptr;
}

void ChatController::end() {
    _pauseAfterFailure.stop();
    _searchDebounce.stop();
    _readMarkerTimer.stop();
    // The feed was built on `*_timeline`, so it has to go first.
    _feed.reset();
    _timeline.reset();
    // A `loadUntilEvent` that waits for the opening wakes on the signal below, finds loading over
    // and gets false from `loadOlder`.
    _loading = false;
    emit changed();
}

const Timeline* ChatController::timeline() const {
    return _timeline && _timeline->room() && room() ? _timeline.get() : nullptr;
}

void ChatController::retry() {
    if (_loading) return;
    _error = nullptr;
    // `loadMore` does nothing during the pause, so an explicit retry has to cut it short.
    _pauseAfterFailure.stop();
    if (_timeline) {
        loadMore();
        return;
    }
    _loading = true;
    emit changed();
    load();
}

Detached ChatController::load() {
    const auto turn = co_await _loadingTurn.lock();
    try {
        // Thrown inside the try, so that a missing room is reported through `error()` like a
        // failed opening.
        if (!room()) throw Error("This room is not in your account yet.");
        _timeline = co_await room()->openTimeline();
    } catch (const std::exception&) {
        _error = std::current_exception();
    }
    // Must precede `update`: its signal resumes `loadUntilEvent`, which would wait once more if it
    // still saw loading.
    _loading = false;
    if (timeline()) {
        _feed = std::make_unique<TimelineFeed>(*_timeline, _items, filter());
        connect(_feed.get(), &TimelineFeed::outdated, this, [this] { _laterUpdate.request(); });
        connect(_timeline.get(), &Timeline::updated, this, &ChatController::update);
    }
    update();
}

int ChatController::indexOfEvent(const EventId& id) const {
    // Either step may find nothing: the feed has no order for the id, or the order has no message
    // row, as when a search filters it out.
    const auto order = _feed ? _feed->orderOf(id) : std::nullopt;
    return order ? _items.indexOfMessage(*order) : -1;
}

EventPtr ChatController::eventById(const EventId& id) const {
    return timeline() ? _timeline->find(id) : nullptr;
}

std::optional<MessageView> ChatController::viewFor(const EventId& id, MessagePlacement placement) {
    const EventPtr event = eventById(id);
    if (!event) return std::nullopt;
    // An event was found, so `timeline()` was not null and both dereferences hold.
    const Room& room = *_timeline->room();
    room.members().request(event->sender);

    MessageView view = _views.viewOf(event, *_timeline);
    view.showSender = placement.showSender;
    view.isGroupStart = placement.isGroupStart;
    view.isGroupEnd = placement.isGroupEnd;
    if (placement.includeReceipts) view.receipts = receiptsFor(*event, room);
    return view;
}

bool ChatController::canLoadMore() const {
    return timeline() && _timeline->canLoadMore();
}

Detached ChatController::loadMore() {
    // A request made while the lock is held is dropped here, not queued. One made during the pause
    // after a failure is dropped too, while `loadOlder` itself ignores the pause.
    if (!canLoadMore() || _loadingTurn.isLocked() || _pauseAfterFailure.isActive()) co_return;
    co_await loadOlder(Timeline::kPageSize);
}

Task<bool> ChatController::loadUntilEvent(EventId id) {
    // The event is looked up anew after each wait, because the opening or a page started elsewhere
    // may have brought it.
    while (!eventById(id)) {
        if (_loading) {
            co_await nextSignal(*this, &ChatController::changed);
        } else if (!co_await loadOlder(kLongPageSize)) {
            break;
        }
    }
    while (_feed && _feed->isRefiltering()) co_await nextSignal(*this, &ChatController::changed);
    co_return eventById(id) != nullptr;
}

/// False when there is no older page, or it could not be had.
Task<bool> ChatController::loadOlder(int count) {
    const auto turn = co_await _loadingTurn.lock();
    // Checked only once the lock is held, since the page waited for may have been the last one.
    if (!canLoadMore()) co_return false;
    _loadingMore = true;
    emit changed();
    try {
        co_await _timeline->loadMore(count);
        _error = nullptr;
    } catch (const std::exception&) {
        _error = std::current_exception();
        // The view asks again as soon as the spinner has gone.
        _pauseAfterFailure.start(kPauseAfterFailure, [] {});
    }
    _loadingMore = false;
    update();
    co_return !_error;
}

bool ChatController::searchingHistory() const {
    return isSearching() &&
           (_pagingForSearch || _searchDebounce.isActive() || (_feed && _feed->isRefiltering()));
}

void ChatController::setSearchQuery(const QString& text) {
    if (!_client || !assign(_searchQuery, text)) return;
    _searchDebounce.stop();
    // Ending a search refilters at once. Otherwise the filter waits for a break in typing, while
    // paging starts right away, since the pages do not depend on the query.
    if (!isSearching()) return applyFilter();
    _searchDebounce.start(kSearchDebounce, [this] { applyFilter(); });
    searchWholeHistory();
}

Detached ChatController::searchWholeHistory() {
    // One loop serves successive queries, as it checks before each page whether there still is a
    // search. Clearing the query ends it after the page under way.
    if (std::exchange(_pagingForSearch, true)) co_return;
    while (isSearching() && co_await loadOlder(kLongPageSize)) {
    }
    _pagingForSearch = false;
    emit changed();
}

TimelineFeed::Filter ChatController::filter() const {
    TimelineFeed::Filter filter{.showJoinLeaveEvents = _showJoinLeaveEvents};
    // The lambda holds its own copy of the query, because the filter outlives this call.
    if (const SearchQuery query = SearchQuery::parse(_searchQuery); !query.isEmpty())
        filter.search = [query](const QString& folded) { return matchesFolded(folded, query); };
    return filter;
}

void ChatController::applyFilter() {
    // Without a feed nothing is lost: `load` creates it with the filter that holds by then.
    if (_feed) _feed->setFilter(filter());
    update();
}

void ChatController::update() {
    if (_feed) _feed->update();
    emit changed();
}

void ChatController::showEvent(const EventId& id) {
    // The search ends first, since the event may not be among the hits and would then have no row
    // to scroll to.
    setSearchQuery({});
    emit showEventRequested(id);
}

void ChatController::markRead(const EventId& id) {
    // Repeating the current target does not restart the timer. With A at 0 ms and B at 400 ms,
    // only B is sent, at about 1000 ms.
    if (!_client || id.isEmpty() || !assign(_readMarkerTarget, id)) return;
    _readMarkerTimer.start(kReadMarkerDebounce, [this] { sendReadMarker(); });
}

Detached ChatController::sendReadMarker() {
    if (!room()) co_return;
    const auto visibility =
        _prefs.prefs().sendReadReceipts ? ReceiptVisibility::everyone : ReceiptVisibility::ownDevicesOnly;
    try {
        co_await room()->actions().markRead(_readMarkerTarget, visibility);
    } catch (const std::exception&) {
        // The next message that is read moves the marker past this one.
    }
}

void ChatController::setIntent(ComposerIntent intent) {
    if (assign(_intent, std::move(intent))) emit composerIntentChanged();
}

}  // namespace ostrel
