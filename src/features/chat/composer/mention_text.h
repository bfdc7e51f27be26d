#pragma once

#include <optional>

#include "features/chat/composer/text_value.h"
#include "matrix/rooms/member.h"

namespace ostrel {

/// A word that begins with "@" and ends at the caret.
struct MentionQuery {
    QString text;         ///< Without the "@".
    qsizetype start = 0;  ///< Where the "@" is.

    bool operator==(const MentionQuery&) const = default;
};

std::optional<MentionQuery> mentionQueryAt(const QString& text, qsizetype caret);

/// `text` with a Markdown link to `member`, and a space, in place of `query`.
TextValue insertMention(const QString& text, const MentionQuery& query, const matrix::Member& member);

}  // namespace ostrel
