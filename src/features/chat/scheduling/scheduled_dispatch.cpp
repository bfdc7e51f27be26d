/*
 * Sends scheduled messages whose time has come. `dispatchQueue` walks through one account's queue,
 * `dispatchDueMessages` supplies it with that account's queue, time and sender, and the dispatcher
 * runs this on a timer for the accounts in the background. A device message is taken out only
 * after its send has returned, so one that failed is still due and is tried again on a later pass.
 */
#include "features/chat/scheduling/scheduled_dispatch.h"

#include "core/matrix/accounts.h"
#include "core/utils/describe_error.h"
#include "features/chat/text/text_content.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/timeline/history.h"
#include "platform/preference_store.h"

namespace ostrel {

using matrix::Client;

namespace {

Task<> sendScheduledNow(Client& client, ScheduledQueue queue, ScheduledMessage message) {
    co_await roomOfScheduled(client, message).load();
    matrix::EventPtr inReplyTo;
    if (!message.replyToEventId.isEmpty())
        inReplyTo = co_await client.history().fetchEvent(message.roomId, message.replyToEventId);
    // The message may have been cancelled while the room or the replied-to event was loading. The
    // room is looked up anew below, as the account may have lost it in that time.
    if (!queue.contains(message.id)) co_return;

    // What the outbox gives up on stays in the timeline, where it can be sent again.
    co_await sendTextMessage(roomOfScheduled(client, message), message.body,
                             textFormatOf(message.asCode, message.markdown),
                             {.relations = {.inReplyTo = inReplyTo}, .transactionId = message.id});
}

}  // namespace

const Provider<ScheduledDispatcher> scheduledDispatcherProvider([](ProviderScope& scope) {
    return std::make_unique<ScheduledDispatcher>(
        scope.get(accountsProvider), scope.get(sharedPreferencesProvider), scope.get(clockProvider));
});

matrix::Room& roomOfScheduled(const Client& client, const ScheduledMessage& message) {
    matrix::Room* room = client.room(message.roomId);
    if (!room) throw Error("Bad state: That chat is no longer available.");
    return *room;
}

Task<> dispatchQueue(ScheduledQueue queue, QDateTime now, std::function<Task<>(ScheduledMessage)> send) {
    for (const ScheduledMessage& message : queue.messages()) {
        // The queue is asked again for each due message, since this one may have been cancelled
        // while an earlier one was being sent.
        if (!message.isDue(now) || !queue.contains(message.id)) continue;
        try {
            if (message.carrier == ScheduleCarrier::device) co_await send(message);
            queue.remove(message.id);
        } catch (const std::exception& error) {
            // The error ends here, so one message that fails does not hold up those after it.
            queue.setFailure(message.id, describeError(error));
        }
    }
}

Task<> dispatchDueMessages(Client& client, PreferenceStore& preferences) {
    if (!client.isLoggedIn()) co_return;
    const ScheduledQueue queue(preferences, client.name());
    co_await dispatchQueue(queue, client.clock().now(), [&client, queue](ScheduledMessage message) {
        return sendScheduledNow(client, queue, std::move(message));
    });
}

ScheduledDispatcher::ScheduledDispatcher(AccountsController& accounts, PreferenceStore& preferences,
                                         Clock& clock)
    : _accounts(accounts), _preferences(preferences), _timer(clock) {
    _timer.startRepeating(kDispatchInterval, [this] { tick(); });
    tick();
}

Detached ScheduledDispatcher::tick() {
    // A pass may outlast the interval. A tick that finds one still running leaves at once, so that
    // two passes do not send the same message.
    if (std::exchange(_running, true)) co_return;
    const Finally done(this, [this] { _running = false; });
    try {
        // Goes by index and reads the state afresh on each round, because the accounts can change
        // during the wait, which could invalidate an iterator.
        for (std::size_t i = 0; i < _accounts.state().clients.size(); ++i) {
            Client& client = *_accounts.state().clients[i];
            // The active account is served by `ScheduledMessagesController::sendDue`.
            if (client.name() != _accounts.state().activeName)
                co_await dispatchDueMessages(client, _preferences);
        }
    } catch (const std::exception& error) {
        qWarning("Ostrel: scheduled messages of other accounts (%s)", error.what());
    }
}

}  // namespace ostrel
