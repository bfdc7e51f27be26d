#pragma once

#include "core/l10n/catalogue.h"
#include "features/rooms/model/room_facts.h"
#include "features/search/search_hit.h"
#include "matrix/event.h"

// How each kind of thing becomes a hit. All of it is pure, and safe on any thread. A `fallbackScore` keeps
// what a server has found by rules of its own; without one, what does not match gives null.
namespace ostrel {

struct SettingsEntry;

SearchHits rankChats(const QList<RoomFactsPtr>& rooms, const SearchQuery& query);

struct PersonCandidate {
    PersonCandidate(matrix::UserId userId, QString displayName, QUrl avatarUrl = {},
                    matrix::RoomId directRoomId = {});

    matrix::UserId userId;
    QString displayName;
    QUrl avatarUrl;
    matrix::RoomId directRoomId;  ///< Empty without a direct chat.
    std::array<SearchField, 3> fields;
};

/// The member events of one joined room.
struct RoomPeople {
    matrix::RoomId room;
    std::optional<matrix::UserId> directPartner;
    QList<matrix::EventPtr> members;
};

/// Everybody else in these rooms, once, as their direct chat knows them or else the first room.
QList<PersonCandidate> knownPeople(const QList<RoomPeople>& rooms, const matrix::UserId& ownUser);

SearchHitPtr rankPerson(const PersonCandidate& person, const SearchQuery& query,
                        std::optional<double> fallbackScore = {});

/// A hit among the messages or the files; null for edits, deleted messages and all other events.
SearchHitPtr rankMessage(const matrix::Event& event, const SearchQuery& query,
                         std::optional<double> fallbackScore = {});

SearchHits rankSettings(const QList<SettingsEntry>& entries, const SearchQuery& query, Strings strings);

}  // namespace ostrel
