/*
 * Finds hits for typed text in stages and shows them through `_state` and `changed()`. After a
 * pause in the typing, chats, people and settings are ranked, then stored messages are read in
 * batches; the server is asked for people and, if few messages turned up, for messages too. The
 * local ranking replaces the whole map of sections, so the other stages must publish after it. The
 * coroutines share `_state`, while ranking works on copies on other threads.
 */
#include "features/search/global_search.h"

#include "base/worker.h"
#include "core/matrix/permalinks.h"
#include "core/prefs/room_levels.h"
#include "features/rooms/model/room_index.h"
#include "matrix/account/users.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"
#include "matrix/timeline/history.h"

namespace ostrel {
namespace {

using enum SearchSection;
using matrix::EventPtr;

constexpr Duration kLocalDelay = 150ms;
// Both delays count from the last keystroke, so the directory is asked 300 - 150 = 150 ms after
// the local search starts.
constexpr Duration kDirectoryDelay = 300ms;
constexpr int kDirectoryLimit = 20;
constexpr int kServerMessageLimit = 10;
constexpr int kPageSize = 100;
// Hits are published after each batch, so at most 20 * 100 = 2000 events are ranked at a time.
constexpr int kPagesPerBatch = 20;
// Six pages per room, so that one long history does not hold up the other rooms.
constexpr int kFirstPassEvents = 600;
/// With this many stored hits the server is not asked.
constexpr int kEnoughMessages = 10;
constexpr int kRecentChats = 8;
constexpr double kServerHitScore = 10;
constexpr double kTypedIdScore = 100;

bool holdsMessages(const RoomFacts& room) {
    return room.membership == matrix::Membership::join && !room.chat.isSpace;
}

/// A source that fails has nothing to add. This awaits it even after the search that asked is gone.
template <typename Item>
Task<QList<Item>> orNothing(Task<QList<Item>> source) {
    try {
        co_return co_await std::move(source);
    } catch (const std::exception&) {
        co_return {};
    }
}

}  // namespace

qsizetype GlobalSearchState::total() const {
    qsizetype count = 0;
    for (const SearchHits& hits : sections) count += hits.size();
    return count;
}

// The known people are collected once and shared by all searches. `collectPeople` reads
// `_services`, which therefore has to be declared before `_people`.
GlobalSearchController::GlobalSearchController(Services services, QList<SettingsEntry> settings)
    : _services(services), _settings(std::move(settings)), _people(collectPeople()), _pause(services.clock) {}

void GlobalSearchController::input(const QString& text) {
    // The one timer serves both the local and the directory stage, so this cancels whichever is
    // still waiting.
    _pause.stop();
    _search = std::make_unique<Search>(SearchQuery::parse(text));
    if (_search->query.isEmpty()) {
        // This has to precede the reset, which would otherwise free the old hits on this thread.
        setSections({});
        _state = {};
    } else {
        // Settings are left out since they are ranked together with the chats and have no slower
        // source. The old hits stay, with their old query, until the local ranking replaces them.
        _state.loading = {chats, people, messages, files};
        _pause.start(kLocalDelay, [this] { searchLocal(*_search).detach(); });
    }
    emit changed();
}

SearchHits GlobalSearchController::recentChats() const {
    QList<RoomFactsPtr> recent;
    for (const matrix::Room* room : _services.client.rooms().all()) {
        const RoomFactsPtr facts = _services.index.rooms().value(room->id());
        if (facts && isSearchable(*facts) && holdsMessages(*facts)) recent.append(facts);
        // The loop stops at the eighth chat, so the order of `all()` decides which chats are
        // offered.
        if (recent.size() == kRecentChats) break;
    }
    return rankChats(recent, {});
}

/// Letting go of tens of thousands of hits takes milliseconds, so another thread does it.
Detached GlobalSearchController::setSections(QMap<SearchSection, SearchHits> sections) {
    // Callers emit `changed()` right after this call and count on the exchange having happened by
    // then. The explicit `clear()` frees the hits in the worker instead of leaving them to the
    // closure's destructor.
    co_await runInBackground(
        [old = std::exchange(_state.sections, std::move(sections))]() mutable { old.clear(); });
}

// A space or a room that is not joined can pass, so the message searches also ask `holdsMessages`.
bool GlobalSearchController::isSearchable(const RoomFacts& room) const {
    return !room.isLeft() && !_services.levels.markers().isGhost(room.id());
}

QList<RoomFactsPtr> GlobalSearchController::searchableRooms() const {
    QList<RoomFactsPtr> rooms;
    for (const matrix::Room* room : _services.client.rooms().all()) {
        const RoomFactsPtr facts = _services.index.rooms().value(room->id());
        if (facts && isSearchable(*facts)) rooms.append(facts);
    }
    return rooms;
}

Task<QList<PersonCandidate>> GlobalSearchController::collectPeople() const {
    QList<RoomPeople> rooms;
    for (const RoomFactsPtr& facts : searchableRooms()) {
        if (facts->membership != matrix::Membership::join) continue;
        const matrix::Room& room = *_services.client.room(facts->id());
        rooms.append({room.id(), room.directPartner(), room.states(matrix::event_type::kMember)});
    }
    // The rooms are read before the switch of threads; the worker gets only the collected events,
    // and the exchange lets it drop them there.
    return runInBackground([rooms, ownUser = _services.client.userId()]() mutable {
        return knownPeople(std::exchange(rooms, {}), ownUser);
    });
}

Task<> GlobalSearchController::searchLocal(Search& search) {
    const QList<RoomFactsPtr> rooms = searchableRooms();
    const Task<> ranking = rankLocal(search, rooms);
    // The timer callback holds the same ranking that is awaited below, so the directory stage can
    // wait for it without ranking twice.
    _pause.start(kDirectoryDelay - kLocalDelay,
                 [this, ranking] { searchDirectory(*_search, ranking).detach(); });
    co_await ranking;

    QList<Cursor> cursors;
    for (const RoomFactsPtr& room : rooms) {
        if (holdsMessages(*room)) cursors.append({room->id()});
    }
    const QList<Cursor> unfinished = co_await searchStoredMessages(search, cursors, kFirstPassEvents);
    // Messages and files count together: 6 and 3 make 9, and the server is asked; 6 and 4 do not.
    if (_state.hitsOf(messages).size() + _state.hitsOf(files).size() < kEnoughMessages)
        co_await searchServerMessages(search);
    // The cursors kept their offsets, so this goes on where the first pass stopped.
    co_await searchStoredMessages(search, unfinished, std::numeric_limits<int>::max());
    _state.loading -= {messages, files};
    emit changed();
}

Task<> GlobalSearchController::rankLocal(Search& search, QList<RoomFactsPtr> rooms) {
    const QList<PersonCandidate> known = co_await _people;
    auto sections = co_await runInBackground(
        [rooms, known, pages = _settings, query = search.query, strings = Strings::current()] {
            SearchHits persons;
            for (const PersonCandidate& person : known) {
                if (const SearchHitPtr hit = rankPerson(person, query)) persons.append(hit);
            }
            return QMap<SearchSection, SearchHits>{{chats, rankChats(rooms, query)},
                                                   {people, rankHits(persons)},
                                                   {settings, rankSettings(pages, query, strings)}};
        });
    // If the same text is searched again, the people that the directory found earlier are kept.
    // The comparison must come before the next line, which makes both queries equal.
    if (_state.query == search.query) sections[people] = mergeHits(sections[people], _state.hitsOf(people));
    _state.query = search.query;
    setSections(std::move(sections));
    _state.loading.remove(chats);
    emit changed();
}

Task<> GlobalSearchController::searchDirectory(Search& search, Task<> localRanking) {
    matrix::Client& client = _services.client;
    SearchHits hits;
    // The fallback scores guarantee a hit, so `rankPerson` gives no null here. The score is used
    // only if the name and id do not match by themselves.
    const auto add = [&](const matrix::Profile& profile, double fallbackScore) {
        if (profile.userId == client.userId()) return;
        const matrix::Room* direct = client.rooms().directChatWith(profile.userId);
        hits.append(rankPerson({profile.userId, profile.displayName, profile.avatarUrl,
                                direct ? direct->id() : matrix::RoomId()},
                               search.query, fallbackScore));
    };
    const auto profiles = co_await orNothing(client.users().search(search.query.raw, kDirectoryLimit));
    // A complete user id is offered even if the directory fails or does not list it; the id then
    // serves as the name.
    if (const auto typed = parseUserId(search.query.raw)) add({*typed, typed->toString()}, kTypedIdScore);
    for (const matrix::Profile& profile : profiles) add(profile, kServerHitScore);

    // Hits merged before the local ranking is done would be overwritten by it.
    co_await localRanking;
    _state.sections[people] = mergeHits(_state.hitsOf(people), hits);
    _state.loading.remove(people);
    emit changed();
}

Task<QList<GlobalSearchController::Cursor>> GlobalSearchController::searchStoredMessages(Search& search,
                                                                                         QList<Cursor> rooms,
                                                                                         int end) {
    QList<Cursor> unfinished;
    while (!rooms.isEmpty()) {
        std::vector<std::pair<Cursor, Task<QList<EventPtr>>>> reads;
        while (!rooms.isEmpty() && reads.size() < kPagesPerBatch) {
            const Cursor cursor = rooms.takeFirst();
            reads.emplace_back(cursor, orNothing(_services.client.history().storedEvents(
                                           cursor.room, cursor.offset, kPageSize)));
        }
        QList<EventPtr> events;
        // Going backwards while prepending keeps the order: if A and B both have more, B is put in
        // front first, then A, and the next batch starts with A, B.
        for (auto& [cursor, read] : reads | std::views::reverse) {
            const QList<EventPtr> page = co_await std::move(read);
            events += page;
            cursor.offset += kPageSize;
            // A short page ends a room, and so does a failed read, which counts as empty. In the
            // first pass a room with 250 events yields 100, 100 and 50 and is done, while one with
            // 900 is set aside at offset 600.
            if (page.size() == kPageSize) (cursor.offset < end ? rooms : unfinished).prepend(cursor);
        }
        co_await publishMessages(search, std::move(events), std::nullopt);
    }
    co_return unfinished;
}

Task<> GlobalSearchController::searchServerMessages(Search& search) {
    // Double quotes become spaces, so a quoted `"red car"` is sent as `red car`.
    const QString term = QString(search.query.raw).replace('"', ' ').trimmed();
    QList<EventPtr> events;
    for (const matrix::MessageHit& hit :
         co_await orNothing(_services.client.history().search(term, kServerMessageLimit))) {
        const RoomFactsPtr room = _services.index.rooms().value(hit.event->roomId);
        // The server's answer can include rooms that the local search leaves out, so the same
        // conditions are applied.
        if (room && isSearchable(*room) && holdsMessages(*room)) events.append(hit.event);
    }
    co_await publishMessages(search, std::move(events), kServerHitScore);
}

// Ranks the events on a worker and merges them with a snapshot of the published hits. Only one
// call runs at a time within a search, since `searchLocal` awaits each, so the snapshot's messages
// and files cannot go stale.
Task<> GlobalSearchController::publishMessages(Search& search, QList<EventPtr> events,
                                               std::optional<double> fallbackScore) {
    const auto grown = co_await runInBackground([events = std::move(events), before = _state.sections,
                                                 query = search.query, fallbackScore]() mutable {
        QMap<SearchSection, SearchHits> found;
        for (const EventPtr& event : std::exchange(events, {})) {
            if (const SearchHitPtr hit = rankMessage(*event, query, fallbackScore))
                found[hit->section].append(hit);
        }
        for (auto [section, hits] : found.asKeyValueRange()) hits = mergeHits(before.value(section), hits);
        before.clear();
        return found;
    });
    if (grown.isEmpty()) co_return;
    // The current sections are read again because the directory stage may have added people
    // meanwhile; only the sections in `grown` are overwritten.
    auto sections = _state.sections;
    sections.insert(grown);
    setSections(std::move(sections));
    emit changed();
}

}  // namespace ostrel
