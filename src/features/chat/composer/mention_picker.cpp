/*
 * Follows the text field and turns the "@word" at its caret into rows of matching members. Each
 * change of the field reads the query anew. The start of a query gathers the room's members, while
 * later keystrokes only rank those already gathered. A pick replaces the query with a link to the
 * member.
 */
#include "features/chat/composer/mention_picker.h"

#include "core/matrix/display_names.h"
#include "core/matrix/mxc_image.h"
#include "features/chat/base/chat_controller.h"
#include "features/chat/composer/composer_field.h"
#include "features/chat/composer/member_matching.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"

namespace ostrel {

using matrix::Membership;

MentionPicker::MentionPicker(const ChatController& chat, ComposerField& field) : _chat(chat), _field(field) {
    connect(&field, &ComposerField::changed, this, &MentionPicker::update);
}

void MentionPicker::pick(const MentionCandidate& candidate) {
    // The query holds the range to replace, so without one there is nowhere to put the link.
    if (!_query) return;
    // In "hi @al" the query starts at 3 and has two characters, so the link replaces positions 3
    // to 6.
    _field.setValue(insertMention(_field.text(), *_query, candidate.member));
    _field.focus();
}

void MentionPicker::update() {
    const TextValue& value = _field.value();
    const auto query = mentionQueryAt(value.text, value.hasSelection() ? value.text.size() : value.caret);
    // Must be worked out before `_query` is overwritten, as it compares the new state with the
    // old.
    const bool begins = query && !_query;
    _query = query;
    if (!_query) _members.clear();
    if (begins) {
        gatherMembers();
    } else {
        rank();
    }
}

Detached MentionPicker::gatherMembers() {
    const matrix::Room* room = _chat.room();
    if (!room) co_return;
    const QList participants{Membership::join, Membership::invite, Membership::knock};
    // Members already known are ranked first, so that the list need not wait for the fetch.
    _members = room->members().known(participants);
    rank();
    try {
        // The sync brings only those who have spoken.
        auto everyone = co_await room->members().fetchAll(participants);
        // The query may have ended during the wait; storing the members then would refill the list
        // that `update()` has cleared.
        if (!_query) co_return;
        _members = std::move(everyone);
        rank();
    } catch (const std::exception&) {
        // Those who are known stay on offer.
    }
}

// Also runs when there is no query or room: the rows are then set to none, which empties the list.
void MentionPicker::rank() {
    std::vector<MentionCandidate> candidates;
    if (_query && _chat.room()) {
        for (const matrix::Member& member : matchMembers(_members, _query->text))
            candidates.push_back(
                {member, userDisplayName(member), avatarSource(_chat.room()->client(), member.avatarUrl)});
    }
    _candidates.setRows(std::move(candidates));
}

}  // namespace ostrel
