#pragma once

#include "features/chat/base/message_view.h"

// What the events that relate to a message add up to.
namespace ostrel {

struct ReactionInput {
    matrix::EventId eventId;
    matrix::UserId senderId;
    QString key;
    QString senderName;
    QDateTime time;
};

/// One summary per key, in the order of first appearance. A user counts once per key.
QList<ReactionSummary> aggregateReactions(const QList<ReactionInput>& reactions,
                                          const matrix::UserId& ownUserId);

struct PollResponseInput {
    matrix::UserId senderId;
    qint64 timeMs = 0;
    QStringList answers;
};

struct PollTally {
    /// The answers that count for each voter, in the order in which they first voted.
    QList<PollResponseInput> ballots;
    QHash<QString, QList<matrix::UserId>> votes;

    int voterCount() const { return static_cast<int>(ballots.size()); }
};

/// Counts each user's latest response up to the end. A `maxSelections` below 1 sets no limit.
PollTally tallyPollResponses(const QList<PollResponseInput>& responses, std::optional<qint64> endTimeMs,
                             qint64 maxSelections);

struct ThreadReplyInput {
    QString senderName;
    qint64 timeMs = 0;
};

/// None without replies.
std::optional<ThreadSummary> summarizeThread(const matrix::EventId& root,
                                             const QList<ThreadReplyInput>& replies);

}  // namespace ostrel
