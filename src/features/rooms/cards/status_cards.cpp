/*
 * Builds two cards: one reports how far catching up has come, the other asks to turn notifications
 * on. Each watches its source and calls refresh, which asks describe for the content anew, so the
 * cards keep no state of their own. Their buttons only pass the request to the source. The content
 * of the catch-up card comes from a free function that depends on nothing but its arguments.
 */
#include "features/rooms/cards/status_cards.h"

#include "core/l10n/common_strings.h"
#include "core/matrix/catch_up.h"
#include "core/notifications/notification_service.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/utils/format.h"
#include "features/rooms/cards/card_strings.h"
#include "matrix/client.h"

namespace ostrel {
namespace {

QString countLine(const CatchUpState& state, const CardStrings& texts) {
    return texts.messagesInChats(texts.newMessages(state.messages), state.rooms);
}

// The most telling fact wins: a count of new messages, then the note that sorting is under way,
// then when the user was last up to date. With none of these known, it says that the server is
// being asked.
QString runningLine(const CatchUpState& state, const QDateTime& now, Strings strings) {
    const CardStrings texts(strings);
    if (state.messages > 0) return countLine(state, texts);
    if (state.progress) return texts.sorting();
    return state.since ? texts.lastUpToDate(formatRelativeTime(*state.since, now, strings)) : texts.asking();
}

}  // namespace

CardContent catchUpCardFor(const CatchUpState& state, const QDateTime& now, Strings strings) {
    const CardStrings texts(strings);
    switch (state.phase) {
        // Empty content has no title, so there is no card while idle.
        case CatchUpPhase::idle: return {};
        case CatchUpPhase::running:
            // The share is rounded to whole percent: 0.426 becomes "43 %". While it is unknown the
            // text stays empty and the bar gets 0.
            return {.key = "running",
                    .icon = "sync",
                    .title = texts.catchingUp(),
                    .message = runningLine(state, now, strings),
                    .trailingText =
                        state.progress ? QString::number(qRound(*state.progress * 100)) + " %" : QString(),
                    .showProgress = true,
                    .progress = state.progress.value_or(0),
                    .busy = true};
        case CatchUpPhase::done:
            // Can be dismissed but has no action, whereas the failed card below offers a retry and
            // cannot be dismissed.
            return {.key = "done",
                    .icon = "check",
                    .title = texts.upToDate(),
                    .message = state.messages > 0 ? countLine(state, texts) : texts.nothingNew(),
                    .tone = CardContent::Tone::success,
                    .dismissible = true};
        case CatchUpPhase::failed:
            return {.key = "failed",
                    .icon = "cloud_off",
                    .title = texts.paused(),
                    .message = texts.unreachable(),
                    .tone = CardContent::Tone::warning,
                    .actionLabel = CommonStrings(strings).retry()};
    }
    // A new phase needs its own case above, since reaching this line is undefined behaviour in a
    // release build.
    Q_UNREACHABLE();
}

CatchUpCard::CatchUpCard(CatchUpController& catchUp, Clock& clock) : _catchUp(catchUp), _clock(clock) {
    catchUp.watch(this, [this](const CatchUpState&) { refresh(); });
}

// Of the catch-up cards only the failed one has an action label, so this serves its retry button.
void CatchUpCard::act() {
    _catchUp.retry();
}

void CatchUpCard::dismiss() {
    _catchUp.dismiss();
}

CardContent CatchUpCard::describe() const {
    // The time is read at each refresh, so a relative time in the text is as old as the last
    // refresh.
    return catchUpCardFor(_catchUp.get(), _clock.now(), Strings::current());
}

NotificationsNudge::NotificationsNudge(NotificationService& notifications, matrix::Client& client,
                                       Router& router)
    : _notifications(notifications), _client(client), _router(router) {
    connect(&notifications, &NotificationService::changed, this, &NotificationsNudge::refresh);
    connect(&client, &matrix::Client::loginStateChanged, this, &NotificationsNudge::refresh);
    // Neither signal may come for a while, so the card works out its first state itself.
    refresh();
}

void NotificationsNudge::act() {
    // Enabling can end in another state than on; the notification settings then open so that the
    // user can go on from there.
    if (_notifications.enable(_client) != NotificationState::on)
        _router.push(settingsLocation("notifications"));
}

void NotificationsNudge::dismiss() {
    // Recorded for this client, and describe looks the decision up by the client's name, so
    // another account can still be asked.
    _notifications.decline(_client);
}

CardContent NotificationsNudge::describe() const {
    // Where the system shows no notifications there is nothing to turn on.
    if (!_notifications.isInitialized() || !_client.isLoggedIn() || _notifications.decided(_client.name()))
        return {};
    const CardStrings texts;
    return {.key = "notifications",
            .icon = "notifications_off",
            .title = texts.notificationsOff(),
            .message = texts.notificationsOffHint(),
            .tone = CardContent::Tone::warning,
            .actionLabel = texts.turnOn(),
            .dismissible = true};
}

}  // namespace ostrel
