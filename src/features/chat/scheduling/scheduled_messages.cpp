/*
 * Schedules and cancels messages for the active account and sends those that are due. A new
 * message is first offered to the homeserver; if that does not take it, the device sends it when
 * the time comes. Either way it is entered in the `ScheduledQueue` kept in the preferences. The
 * cached list is not edited directly: `schedule` and `cancel` change the queue, the watch on the
 * preferences calls `reload`, and that updates the list and emits `changed`.
 */
#include "features/chat/scheduling/scheduled_messages.h"

#include "core/matrix/active_client.h"
#include "features/chat/scheduling/scheduled_dispatch.h"
#include "features/chat/text/text_content.h"
#include "matrix/errors.h"
#include "matrix/event_types.h"
#include "matrix/rooms/room.h"
#include "matrix/timeline/delayed_events.h"
#include "platform/preference_store.h"

namespace ostrel {

using matrix::Client;

namespace {

Task<bool> holdsMessages(Client& client) {
    try {
        co_return co_await matrix::supportsDelayedEvents(client);
    } catch (const std::exception&) {
        co_return false;
    }
}

Json buildContent(const ScheduledMessage& message) {
    Json content = buildTextContent(message.body, textFormatOf(message.asCode, message.markdown));
    if (!message.replyToEventId.isEmpty())
        content.setAt({"m.relates_to", "m.in_reply_to", "event_id"}, message.replyToEventId);
    return content;
}

Task<QString> requestHold(matrix::Room& room, ScheduledMessage message, Duration delay) {
    if (room.isEncrypted() && !room.client().encryption())
        throw Error("This session cannot encrypt yet. Open Ostrel once more.");
    try {
        co_return co_await matrix::sendDelayed(room, matrix::event_type::kMessage, buildContent(message),
                                               delay, message.id);
    } catch (const matrix::MatrixError&) {
        // An outage passes through unchanged, since `handOverToServer` must recognise it to ask
        // again.
        if (matrix::isOutage(std::current_exception())) throw;
        throw Error("Your server would not take the scheduled message.");
    }
}

/// The delay id, or none if the server does not hold the message.
Task<std::optional<QString>> handOverToServer(Client& client, ScheduledMessage message) {
    // If only the answer was lost, the server holds the message and the device must not send it too. Asking
    // again under the same transaction id finds that out.
    constexpr int kAttempts = 3;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Worked out anew for each attempt, as time passes between them: 30 seconds before
        // `sendAt` it is 30000 ms. At zero or less there is nothing left to hold, and the message
        // is left to the device.
        const Duration delay(client.clock().now().msecsTo(message.sendAt));
        if (delay <= 0ms) break;
        try {
            co_return co_await requestHold(roomOfScheduled(client, message), message, delay);
        } catch (const std::exception& error) {
            qWarning("Ostrel: homeserver would not hold the message (%s)", error.what());
            if (!matrix::isOutage(std::current_exception())) break;
        }
    }
    co_return std::nullopt;
}

Task<> withdrawFromServer(Client& client, QString delayId) {
    try {
        co_await matrix::updateDelayed(client, delayId, matrix::DelayedAction::cancel);
    } catch (const std::exception& error) {
        qWarning("Ostrel: could not cancel the held message (%s)", error.what());
        const auto* refusal = dynamic_cast<const matrix::MatrixError*>(&error);
        // A server that does not know the delay id holds nothing to withdraw, so this counts as
        // done. Any other error goes on to `cancel`, which then leaves the queue entry in place.
        if (!refusal || refusal->code() != "M_NOT_FOUND") throw;
    }
}

}  // namespace

const Provider<ScheduledMessagesController> scheduledMessagesProvider([](ProviderScope& scope) {
    return std::make_unique<ScheduledMessagesController>(
        scope.get(clientProvider), scope.get(sharedPreferencesProvider), scope.get(clockProvider));
});

ScheduledMessagesController::ScheduledMessagesController(ActiveClient& active, PreferenceStore& preferences,
                                                         Clock& clock)
    : _active(active), _preferences(preferences), _clock(clock), _timer(clock) {
    preferences.watch(kScheduledKeyPrefix, this, [this] { reload(); });
    active.follow(this, [this](Client&, QObject*) {
        // Must come before `sendDue`, which returns at once while the list is empty.
        reload();
        _timer.startRepeating(kDispatchInterval, [this] { sendDue(); });
        sendDue();
    });
}

QList<ScheduledMessage> ScheduledMessagesController::scheduledForRoom(const matrix::RoomId& room) const {
    QList<ScheduledMessage> list = _messages;
    list.removeIf([&room](const ScheduledMessage& message) { return message.roomId != room; });
    return list;
}

Task<bool> ScheduledMessagesController::serverScheduling() {
    return holdsMessages(_active.client());
}

Task<ScheduledMessage> ScheduledMessagesController::schedule(ScheduledMessage message) {
    // Taken before the first wait, so that a switch of accounts meanwhile does not put the message
    // in another account's queue.
    Client& client = _active.client();
    message.id = nextId();
    if (co_await holdsMessages(client)) message.delayId = co_await handOverToServer(client, message);
    message.carrier = message.delayId ? ScheduleCarrier::server : ScheduleCarrier::device;
    // Entered even when the server holds the message, so that the list shows it and `cancel` has
    // its delay id.
    ScheduledQueue(_preferences, client.name()).add(message);
    co_await _preferences.flush();
    co_return message;
}

Task<> ScheduledMessagesController::cancel(ScheduledMessage message) {
    Client& client = _active.client();
    // The server comes first: if this throws, the entry stays. The queue comes before the outbox,
    // because a send that is still loading looks in the queue before it goes on.
    if (message.delayId) co_await withdrawFromServer(client, *message.delayId);
    ScheduledQueue(_preferences, client.name()).remove(message.id);
    // A message that is overdue may be waiting there for the network.
    if (matrix::Room* room = client.room(message.roomId)) co_await room->outbox().discard(message.id);
    co_await _preferences.flush();
}

Detached ScheduledMessagesController::sendDue() {
    // The order of the tests matters: an empty list returns before the flag is set. Set without
    // the `Finally` below, it would block every later pass.
    if (_messages.isEmpty() || std::exchange(_sending, true)) co_return;
    const Finally done(this, [this] { _sending = false; });
    co_await dispatchDueMessages(_active.client(), _preferences);
}

void ScheduledMessagesController::reload() {
    if (assign(_messages, readScheduledMessages(_preferences, _active.client().name()))) emit changed();
}

/// Counts microseconds, and never gives two messages the same.
QString ScheduledMessagesController::nextId() {
    const std::chrono::microseconds now = Duration(_clock.now().toMSecsSinceEpoch());
    // Two calls in millisecond 1000 give 1000000 and 1000001. If the clock is set back, the
    // numbers go on from the last one.
    _lastIdNumber = std::max<qint64>(now.count(), _lastIdNumber + 1);
    return "ostrel-scheduled-" + QString::number(_lastIdNumber);
}

}  // namespace ostrel
