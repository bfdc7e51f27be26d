#pragma once

#include <optional>
#include <vector>

#include <QStringList>
#include <QUrl>

#include "base/lazy.h"
#include "core/search/ranking.h"
#include "matrix/forward.h"
#include "matrix/ids.h"

namespace ostrel {

/// A room as a search sees it: the same for the list's own field and for the global search.
struct ChatCandidate {
    matrix::RoomId roomId;
    QString name;
    QString alias;
    QString topic;
    QStringList people;  ///< The id and the name of a direct chat's partner.
    bool isDirect = false;
    bool isFavourite = false;
    bool isSpace = false;
    std::optional<qint64> lastActivity;  ///< In milliseconds since the epoch.
    QUrl avatarUrl;

    /// The texts above as a search compares them. They are folded when a search first asks, since most
    /// rooms are never searched, and kept for all queries to come; so the texts must not change after that.
    const std::vector<SearchField>& fields() const;
    /// Behind `fields`.
    Lazy<std::vector<SearchField>> foldedFields;
};

ChatCandidate chatCandidateOf(const matrix::Room& room);

/// Empty if the room does not match. Direct chats and favourites get a little more.
std::optional<double> scoreChat(const ChatCandidate& candidate, const SearchQuery& query);

}  // namespace ostrel
