/*
 * Turns the reactions of the bound message into rows for the pills, and opens the sheet that lists
 * who reacted. The pills come from refresh() alone, while the sheet needs the overlays that bind()
 * has fetched, so bind() must run first.
 */
#include "features/chat/bubbles/reactions_controller.h"

#include "core/overlays/overlays.h"
#include "features/chat/actions/detail_rows.h"
#include "features/chat/actions/detail_sheet.h"

namespace ostrel {

QString ReactionPillRow::label() const {
    return reactionLabel(summary.key);
}

// Keeps the order of the summary; a single sender gives the bare name, none gives an empty string.
QString ReactionPillRow::senderNames() const {
    QStringList names;
    for (const ReactionSender& sender : summary.senders) names.append(sender.name);
    return names.join(", ");
}

void ReactionsController::bind(ProviderScope& scope) {
    _overlays = &scope.get(overlaysProvider);
}

// Builds the full list anew and leaves it to the model to match old and new rows by key(). The
// identity goes into every row because it is half of that key.
void ReactionsController::refresh() {
    std::vector<ReactionPillRow> pills;
    for (const ReactionSummary& summary : view().reactions) pills.push_back({view().identity, summary});
    _pills.setRows(std::move(pills));
}

// Takes the summary by value, so the coroutine keeps its own copy while the sheet is open. The
// call inside needs its namespace, or the name would find this method again.
Detached ReactionsController::showReactionSendersSheet(ReactionSummary summary, bool use24HourTime) {
    co_await ostrel::showReactionSendersSheet(*_overlays, summary, use24HourTime);
}

}  // namespace ostrel
