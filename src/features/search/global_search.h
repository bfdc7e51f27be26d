#pragma once

#include <QMap>
#include <QSet>

#include "base/clock.h"
#include "base/task.h"
#include "features/search/search_candidates.h"
#include "features/settings/settings_registry.h"
#include "matrix/forward.h"

namespace ostrel {

class LevelMarkersController;
class RoomIndex;

struct GlobalSearchState {
    /// The one that the hits belong to, which may be a keystroke behind the field.
    SearchQuery query;
    QMap<SearchSection, SearchHits> sections;
    /// The sections whose sources have not finished.
    QSet<SearchSection> loading;

    SearchHits hitsOf(SearchSection section) const { return sections.value(section); }
    qsizetype total() const;
};

/// Searches one account's chats, people, messages, files and settings. Reading and ranking run on other
/// threads, and hits are published as they are found.
class GlobalSearchController : public QObject {
    Q_OBJECT

public:
    struct Services {
        matrix::Client& client;
        RoomIndex& index;
        LevelMarkersController& levels;
        Clock& clock;
    };

    /// `settings` are the pages that can be found.
    GlobalSearchController(Services services, QList<SettingsEntry> settings);

    const GlobalSearchState& state() const { return _state; }

    /// Gives up the running search, and starts one for `text` once the typing pauses.
    void input(const QString& text);

    /// The chats that were active last, for when nothing is typed.
    SearchHits recentChats() const;

signals:
    void changed();

private:
    /// One search. It owns the coroutines that work for it, so none of them resumes once it has been
    /// replaced.
    class Search : public QObject {
    public:
        explicit Search(SearchQuery parsed) : query(std::move(parsed)) {}

        const SearchQuery query;
    };

    /// How far a room's stored events have been read.
    struct Cursor {
        matrix::RoomId room;
        int offset = 0;
    };

    Detached setSections(QMap<SearchSection, SearchHits> sections);
    bool isSearchable(const RoomFacts& room) const;
    /// Neither left nor hidden, the most recently active first.
    QList<RoomFactsPtr> searchableRooms() const;
    Task<QList<PersonCandidate>> collectPeople() const;

    Task<> searchLocal(Search& search);
    Task<> rankLocal(Search& search, QList<RoomFactsPtr> rooms);
    Task<> searchDirectory(Search& search, Task<> localRanking);
    /// Yields the rooms that have more than `end` events.
    Task<QList<Cursor>> searchStoredMessages(Search& search, QList<Cursor> rooms, int end);
    Task<> searchServerMessages(Search& search);
    Task<> publishMessages(Search& search, QList<matrix::EventPtr> events,
                           std::optional<double> fallbackScore);

    Services _services;
    const QList<SettingsEntry> _settings;
    Task<QList<PersonCandidate>> _people;
    GlobalSearchState _state;
    std::unique_ptr<Search> _search;
    Timer _pause;
};

}  // namespace ostrel
