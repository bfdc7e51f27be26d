/*
 * Gathers what is known about one message from its view and, if there is one, from the timeline's
 * room. The view supplies sender, status, edits and reactions; the room supplies the readers, the
 * remaining members and names that were missing when the view was made. The result is a snapshot:
 * it does not follow later receipts or member changes.
 */
#include "features/chat/actions/message_details.h"

#include <QSet>

#include "core/matrix/display_names.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"
#include "matrix/timeline/timeline.h"

namespace ostrel {

using namespace matrix;

namespace {

// A receipt covers every message up to its own event, judged by server time: one on an event sent
// at 12:05 covers a message of 12:03. If the timeline does not hold that event, only a receipt on
// the message itself counts.
bool covers(const Receipt& receipt, const Event& message, const Timeline& timeline) {
    if (receipt.eventId == message.id) return true;
    const EventPtr readEvent = timeline.find(receipt.eventId);
    return readEvent && readEvent->originServerTs >= message.originServerTs;
}

void listReaders(MessageDetails& details, const Event& message, const Timeline& timeline) {
    const Room& room = *timeline.room();
    // Starting with the sender and the own user keeps both out of the two lists below.
    QSet<UserId> accountedFor{message.sender, room.client().userId()};

    for (const Receipt& receipt : room.receipts().latest()) {
        if (accountedFor.contains(receipt.userId) || !covers(receipt, message, timeline)) continue;
        // Marked only once a receipt covers the message, so a user whose receipts do not reach it
        // still lands among the participants. A further receipt of the same user is skipped.
        accountedFor.insert(receipt.userId);
        // Asks for the member's data, while the entry below is made from what the room has now.
        if (receipt.userId.isValid()) room.members().request(receipt.userId);
        const Member reader = room.members().get(receipt.userId);
        details.readBy.append({reader.id, userDisplayName(reader),
                               QDateTime::fromMSecsSinceEpoch(receipt.timestamp), reader.avatarUrl});
    }
    std::ranges::stable_sort(details.readBy, {}, &ReadReceiptDetail::time);

    for (const Member& member : room.members().known({Membership::join})) {
        if (!accountedFor.contains(member.id))
            details.participants.append({member.id, userDisplayName(member), member.avatarUrl});
    }
    std::ranges::stable_sort(details.participants,
                             [](const ParticipantDetail& a, const ParticipantDetail& b) {
                                 return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
                             });
}

/// A reaction keeps the name that its sender had when the view was made, which is the bare id while the room
/// had not yet loaded that member.
QList<ReactionDetail> reactionsOf(const MessageView& view, const Room* room) {
    QList<ReactionDetail> reactions;
    for (const ReactionSummary& reaction : view.reactions) {
        ReactionDetail detail{reaction.key, reaction.senders};
        // `detail.senders` is a copy, so the names in the view stay as they were.
        for (ReactionSenderDetail& sender : detail.senders) {
            const auto member = room && sender.name == sender.userId.toString()
                                    ? room->members().find(sender.userId)
                                    : std::nullopt;
            if (member) sender.name = userDisplayName(*member);
        }
        reactions.append(std::move(detail));
    }
    return reactions;
}

}  // namespace

std::optional<QDateTime> MessageDetails::lastEditedAt() const {
    // A history of one entry counts as unedited, so its time is not given out as that of an edit.
    return edited() ? std::optional(edits.last().time) : std::nullopt;
}

// `view.event` must not be null. `timeline` may be, and so may its room; then the reactions keep
// the names from the view.
MessageDetails messageDetailsFor(const MessageView& view, const Timeline* timeline) {
    const Event& event = *view.event;
    MessageDetails details{
        .eventId = view.eventId,
        .senderId = view.senderId,
        .senderName = view.senderName,
        .sentAt = view.timestamp,
        .isOwn = view.isOwn,
        .status = view.status,
        .encrypted = event.encryptedContent.has_value() || event.type == event_type::kEncrypted,
        .edits = view.editHistory,
    };
    const Room* room = timeline ? timeline->room() : nullptr;
    details.reactions = reactionsOf(view, room);
    if (room) listReaders(details, event, *timeline);
    return details;
}

}  // namespace ostrel
