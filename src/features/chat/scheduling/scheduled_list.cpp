/*
 * Keeps the rows of waiting messages, and a one-line summary of them, up to date. A change in the
 * scheduled messages, a change of language or a new day leads to `refresh`, which reads the
 * messages again and rebuilds both. Cancelling therefore does not touch the rows: a row goes when
 * the messages change, and stays if the server refuses.
 */
#include "features/chat/scheduling/scheduled_list.h"

#include "base/observable.h"
#include "core/matrix/display_names.h"
#include "core/overlays/overlays.h"
#include "core/utils/format.h"
#include "features/chat/scheduling/schedule_strings.h"
#include "features/chat/scheduling/scheduled_messages.h"
#include "matrix/client.h"
#include "views/chat/scheduling.h"

namespace ostrel {
namespace {

constexpr qsizetype kTitleLength = 80;

}  // namespace

Task<> showScheduledMessages(ScheduleServices services, matrix::Client& client,
                             std::optional<matrix::RoomId> room) {
    // Shared with the view, since this function returns before the sheet is closed.
    const auto list = std::make_shared<ScheduledListController>(services, client, std::move(room));
    return services.overlays.showOstrelSheet(View(views::chat::scheduling::ScheduledList, list),
                                             ScheduleStrings().scheduledMessages());
}

ScheduledListController::ScheduledListController(ScheduleServices services, matrix::Client& client,
                                                 std::optional<matrix::RoomId> room)
    : _services(services), _client(client), _room(std::move(room)), _midnight(services.clock) {
    connect(&services.scheduled, &ScheduledMessagesController::changed, this,
            &ScheduledListController::refresh);
    Strings::installed().watch(this, [this](Strings) { refresh(); });
    _midnight.startEachMidnight([this] { refresh(); });
}

Detached ScheduledListController::cancel(ScheduledRow row) {
    // A refusal must be seen even if the list has been closed by then.
    Overlays& overlays = _services.overlays;
    co_await overlays.runWithFeedback(&overlays, _services.scheduled.cancel(row.message));
}

Detached ScheduledListController::openList() {
    co_await showScheduledMessages(_services, _client, _room);
}

void ScheduledListController::refresh() {
    const QList<ScheduledMessage> messages =
        _room ? _services.scheduled.scheduledForRoom(*_room) : _services.scheduled.messages();
    std::vector<ScheduledRow> rows;
    for (const ScheduledMessage& message : messages)
        rows.push_back({message, oneLine(message.body, kTitleLength), subtitleOf(message)});
    _rows.setRows(std::move(rows));

    // `rowCount` is up to date only after `setRows`. The messages come earliest first, and the
    // filter by room keeps that order, so with three waiting the summary gets 3 and the time of
    // the next one due. An empty list has no first element, hence the test.
    const QString summary = messages.isEmpty()
                                ? QString()
                                : ScheduleStrings().summary(_rows.rowCount(), whenOf(messages.first()));
    if (assign(_summary, summary)) emit summaryChanged();
}

QString ScheduledListController::subtitleOf(const ScheduledMessage& message) const {
    // A failure takes the place of the time. Otherwise the room is named only in the list of the
    // whole account, by its id if the account no longer has it.
    if (message.failure) return ScheduleStrings().couldNotBeSent(*message.failure);
    if (_room) return whenOf(message);
    const matrix::Room* room = _client.room(message.roomId);
    return whenOf(message) + " · " + (room ? roomDisplayName(*room) : message.roomId.toString());
}

QString ScheduledListController::whenOf(const ScheduledMessage& message) const {
    return formatScheduleTime(message.sendAt, _services.clock.now(), Strings::current());
}

}  // namespace ostrel
