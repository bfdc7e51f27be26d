#pragma once

#include <QStringList>

#include "matrix/timeline/outbox.h"

namespace ostrel {

enum class PollChoice { single, multiple };

/// Starts a poll whose results are visible while it runs. The limits are the poll dialog's to check.
Task<matrix::SendResult> sendPoll(matrix::Room& room, const QString& question, const QStringList& answers,
                                  PollChoice choice);

/// Replaces the user's choice. Like `endPoll`, it speaks the dialect, stable or legacy, in which `poll`
/// began.
Task<matrix::SendResult> voteInPoll(matrix::Room& room, const matrix::Event& poll,
                                    const QStringList& answerIds);

Task<matrix::SendResult> endPoll(matrix::Room& room, const matrix::Event& poll);

}  // namespace ostrel
