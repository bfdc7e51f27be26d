#pragma once

#include <memory>
#include <vector>

#include <QUrl>

#include "core/search/ranking.h"
#include "matrix/ids.h"

namespace ostrel {

enum class SearchSection { chats, people, messages, files, settings };

inline constexpr std::array kSearchSections = {SearchSection::chats, SearchSection::people,
                                               SearchSection::messages, SearchSection::files,
                                               SearchSection::settings};

/// One result. A common word has tens of thousands, so excerpts, and the names of a message's room and
/// sender, are left to the few that get shown.
struct SearchHit {
    SearchSection section = SearchSection::chats;
    /// Of the room, the user, the event or the settings page.
    QString id;
    /// Empty for a message, whose title is its room's name.
    QString title;
    /// The text that the second line is cut from.
    QString text;
    Rank rank;
    QUrl avatarUrl;
    /// Shown in place of an avatar.
    QString icon;
    /// The chat itself, the direct chat with a person, or where a message or file was sent.
    matrix::RoomId room;
    matrix::UserId sender;
};

/// Hits are shared and immutable, so that lists of them can travel between threads.
using SearchHitPtr = std::shared_ptr<const SearchHit>;
using SearchHits = QList<SearchHitPtr>;

SearchHits rankHits(SearchHits hits);

/// One ranked list with one hit per id: the one with the higher score, else the earlier. `ranked` is such a
/// list.
SearchHits mergeHits(const SearchHits& ranked, const SearchHits& more);

}  // namespace ostrel
