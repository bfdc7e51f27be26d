#pragma once

#include "matrix/event.h"

namespace ostrel::matrix {

/// How a message to be sent relates to others.
struct Relations {
    /// Replies to this event, quoting it in the body of a text.
    EventPtr inReplyTo;
    /// Replaces this own message; the other relations stay those of the original.
    EventId edits;
    /// The "m.mentions" of the version that the edit replaces: whoever it named is not notified again.
    Json editedMentions;
    EventId threadRoot;
    /// The newest event of the thread, which clients without threads show as replied to. The root when empty.
    EventId threadLastEvent;
};

/// `content` with the "m.relates_to", fallbacks and "m.new_content" that `relations` call for.
Json withRelations(Json content, const Relations& relations);

/// Whether `edit` may replace the content of `original`: the same author, room and type, neither redacted nor
/// state, and not in the clear when the original was encrypted.
bool isValidEdit(const Event& edit, const Event& original);

/// `original` with the new content of `edit`; it keeps its own relation.
Event withEdit(const Event& original, const Event& edit);

}  // namespace ostrel::matrix
