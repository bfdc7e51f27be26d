/*
 * Chooses the event that represents a room in a list, fed one timeline event at a time through
 * `advance`, and merges it with its latest edit in `shown`. Conversation events take precedence; a
 * state event fills the place only until the first of them arrives.
 */
#include "matrix/rooms/last_event.h"

#include <algorithm>
#include <array>

#include "matrix/timeline/relations.h"

namespace ostrel::matrix {

bool isConversation(const Event& event) {
    using namespace event_type;
    using namespace Qt::StringLiterals;
    static constexpr std::array kTypes = {kMessage,
                                          kEncrypted,
                                          kSticker,
                                          kPollStart,
                                          kLegacyPollStart,
                                          kCallMember,
                                          "m.call.invite"_L1,
                                          "m.call.answer"_L1,
                                          "m.call.reject"_L1,
                                          "m.call.hangup"_L1,
                                          "com.famedly.call.member"_L1};
    if (std::ranges::find(kTypes, event.type) == kTypes.end()) return false;

    // An edit of a message has the type of a message too, so the type alone does not suffice.
    // Replies in threads still count.
    const QString relation = event.relationType();
    return relation.isEmpty() || relation == relation_type::kThread;
}

void LastEvent::advance(const EventPtr& next) {
    // Assigning both fields drops the old edit, which belonged to the event being replaced.
    if (isConversation(*next) || (next->isState() && !isFinal())) {
        *this = {next, nullptr};
    } else if (event && isValidEdit(*next, *event) &&
               (!edit || edit->originServerTs <= next->originServerTs)) {
        // Of two edits with the same timestamp, the one that came later in the timeline wins.
        edit = next;
    }
}

EventPtr LastEvent::shown() const {
    return event && edit ? std::make_shared<const Event>(withEdit(*event, *edit)) : event;
}

}  // namespace ostrel::matrix
