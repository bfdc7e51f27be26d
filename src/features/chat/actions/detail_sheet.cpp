/*
 * Opens the sheets about a message: the rows are built first, then moved into a controller that
 * the sheet's view reads by index. The returned task is that of the overlay.
 */
#include "features/chat/actions/detail_sheet.h"

#include "core/matrix/mxc_image.h"
#include "core/overlays/overlays.h"
#include "features/chat/actions/detail_strings.h"
#include "views/chat/actions.h"

namespace ostrel {
namespace {

Task<> showRows(Overlays& overlays, const QString& title, QList<DetailRow> rows) {
    return overlays.showOstrelSheet(View(views::chat::actions::MessageDetailsSheet,
                                         std::make_shared<DetailSheetController>(std::move(rows))),
                                    title);
}

}  // namespace

Task<> showMessageDetailsSheet(Overlays& overlays, const matrix::Client& client,
                               const MessageDetails& details, bool use24HourTime) {
    QList<DetailRow> rows = messageDetailRows(details, use24HourTime, Strings::current());
    // The row builders have no client, so avatars get their final source here. This goes over all
    // rows, also those of other kinds, whose avatar is an empty URL.
    for (DetailRow& row : rows) row.avatar = avatarSource(client, row.avatar);
    return showRows(overlays, DetailStrings().messageDetails(), std::move(rows));
}

Task<> showEditHistorySheet(Overlays& overlays, const QList<MessageEdit>& edits) {
    return showRows(overlays, DetailStrings().editHistory(), editHistoryRows(edits, Strings::current()));
}

Task<> showReactionSendersSheet(Overlays& overlays, const ReactionSummary& summary, bool use24HourTime) {
    // The key goes through `reactionLabel` because it can be any text and would otherwise bring
    // line breaks or direction controls into the title.
    return showRows(overlays, DetailStrings().reacted(reactionLabel(summary.key), summary.count()),
                    reactionSenderRows(summary, use24HourTime, Strings::current()));
}

}  // namespace ostrel
