/*
 * Turns a poll into rows of options, a footer and the selection that each tap would send.
 * `setView` rebuilds the rows when the message changes, and each row carries its next selection
 * ready made, so a tap needs no further look at the poll.
 */
#include "features/chat/polls/poll_display.h"

#include "features/chat/base/chat_strings.h"

namespace ostrel {
namespace {

/// The protocol's limit. An event has room for thousands, and each would be a row of controls.
constexpr qsizetype kMaxShownOptions = 20;

std::vector<PollOptionRow> optionRowsOf(const PollView& poll) {
    std::vector<PollOptionRow> rows;
    for (const PollOption& option : poll.options.mid(0, kMaxShownOptions)) {
        PollOptionRow row{.position = static_cast<int>(rows.size()),
                          .text = option.text,
                          .selected = poll.ownAnswers.contains(option.id),
                          .showsResults = poll.disclosed || poll.ended,
                          .selectionOnTap = nextSelection(poll, option.id)};
        // Also keeps the division below from dividing by zero voters.
        if (row.showsResults && poll.voterCount > 0) {
            row.count = poll.votesPerAnswer.value(option.id);
            // A share of the voters and not of the votes, so with several choices the shares can
            // add up to more than 1: with 4 voters, 3 and 2 votes give 0.75 and 0.5.
            row.share = static_cast<qreal>(row.count) / poll.voterCount;
            if (poll.votersPerAnswer) row.voters = poll.votersPerAnswer->value(option.id).join(", ");
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

QStringList nextSelection(const PollView& poll, const QString& answerId) {
    // With a single choice a tap replaces the answer, and a tap on the chosen one keeps it.
    if (poll.maxSelections <= 1) return {answerId};
    QStringList selection = poll.ownAnswers;
    // With a limit of 2 and a and b chosen, a tap on a leaves b, while a tap on c changes nothing
    // because the selection is full.
    if (!selection.removeOne(answerId) && selection.size() < poll.maxSelections) selection.append(answerId);
    return selection;
}

QString pollFooter(const PollView& poll, Strings strings) {
    const ChatStrings texts(strings);
    const QString votes = texts.votes(poll.voterCount);
    // Comes first, as an ended poll no longer invites a choice, whatever its limit is.
    if (poll.ended) return texts.finalResults(votes);
    return poll.maxSelections >= 2 ? texts.selectUpTo(votes, QString::number(poll.maxSelections)) : votes;
}

PollDisplay::PollDisplay(QObject* parent) : QObject(parent) {
    // Texts follow the installed strings, so a change of those has to make the view read them
    // again. The rows hold no such texts and stay.
    connect(&Strings::installed(), &ObservableBase::changed, this, &PollDisplay::changed);
}

void PollDisplay::setView(const MessageView& view) {
    if (!assign(_view, view)) return;
    // The rows are set before the signal, so whoever reacts to it finds them up to date. A message
    // without a poll empties them.
    _options.setRows(view.poll ? optionRowsOf(*view.poll) : std::vector<PollOptionRow>());
    emit changed();
}

}  // namespace ostrel
