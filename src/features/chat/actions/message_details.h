#pragma once

#include "features/chat/base/message_view.h"
#include "matrix/forward.h"

namespace ostrel {

struct ReadReceiptDetail {
    matrix::UserId userId;
    QString name;
    QDateTime time;
    QUrl avatar;
};

struct ParticipantDetail {
    matrix::UserId userId;
    QString name;
    QUrl avatar;
};

using ReactionSenderDetail = ReactionSender;

struct ReactionDetail {
    QString key;
    QList<ReactionSenderDetail> senders;
};

/// What the details sheet says about one message.
struct MessageDetails {
    matrix::EventId eventId;
    matrix::UserId senderId;
    QString senderName;
    QDateTime sentAt;
    bool isOwn = false;
    matrix::SendStatus status = matrix::SendStatus::synced;
    bool encrypted = false;
    QList<MessageEdit> edits;
    /// Earliest receipt first. Like `participants`, without the sender and the own user.
    QList<ReadReceiptDetail> readBy;
    /// The joined members who have not read it, by name.
    QList<ParticipantDetail> participants;
    QList<ReactionDetail> reactions;

    bool edited() const { return edits.size() >= 2; }
    std::optional<QDateTime> lastEditedAt() const;
};

/// Without a timeline, nobody is listed as a reader or participant.
MessageDetails messageDetailsFor(const MessageView& view, const matrix::Timeline* timeline);

}  // namespace ostrel
