/*
 * Keeps this device's call membership in the room state from join() to leave(). The expiry counts
 * from the first publication, so send() extends it by a growing count, and a timer sends the next
 * one ahead of the current mark. Where the server supports delayed events, it also holds an empty
 * membership that goes out unless renewed, which ends the membership of a client that vanishes.
 * leave() may run during the waits of the other methods, so they check `_leaving` again
 * afterwards.
 */
#include "features/call/backend/membership_publisher.h"

#include "base/async.h"
#include "base/error.h"
#include "features/call/rtc/call_member.h"
#include "features/call/rtc/room_call_members.h"
#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/errors.h"
#include "matrix/event.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_actions.h"

namespace ostrel::call {
namespace {

constexpr auto kDelayedEventsFeature = "org.matrix.msc4140";
constexpr auto kDelayParameter = "org.matrix.msc4140.delay";

/// `line` holds "%1" where the error goes.
void warn(const QString& line, const std::exception_ptr& error) {
    qWarning().noquote() << line.arg(errorMessage(error));
}

matrix::Path delayedEventPath(const QString& delayId) {
    return matrix::Path("unstable/org.matrix.msc4140/delayed_events/{}", delayId);
}

}  // namespace

CallMembershipPublisher::CallMembershipPublisher(matrix::Room& room, LivekitFocus ownFocus, bool video,
                                                 Clock& clock)
    : _room(room), _focus(std::move(ownFocus)), _video(video), _clock(clock) {
    const auto version = _room.stateContent("m.room.create")["room_version"].asString();
    _stateKey = membershipStateKey(_room.client().userId(), _room.client().deviceId(), version);
}

Task<matrix::EventId> CallMembershipPublisher::join() {
    co_await _room.load();
    _leaving = false;
    // The first content goes out without a creation time; later ones repeat the time set below,
    // from which their longer expiry counts.
    _createdTs.reset();
    _publications = 1;
    const matrix::EventId event = co_await send(1);
    if (!_createdTs) _createdTs = nowMs();
    co_await scheduleDelayedLeave();
    if (!_leaving) scheduleNextRefresh();
    co_return event;
}

Task<matrix::EventId> CallMembershipPublisher::send(int publications) {
    const auto& client = _room.client();
    const Json content =
        buildMembershipContent(_createdTs, client.deviceId(), publications * kMembershipExpiryMs, _focus,
                               _room.id(), client.userId(), _video);
    const matrix::EventId event =
        co_await _room.actions().setState(QString::fromLatin1(kCallMemberType), content, _stateKey);
    // Sends may overlap, so a smaller count that finishes late must not lower the mark.
    _publications = std::max(_publications, publications);
    // The count may have passed the mark that the refresh waits for; a failed refresh need not try again.
    if (_createdTs && !_leaving) scheduleNextRefresh();
    co_return event;
}

// Gives the count whose mark lies further ahead than the lead time, and never less than what is
// already out. If the expiry were 100 minutes and the lead 5, then 90 minutes after creation gives
// 95 / 100 + 1 = 1, 95 minutes gives 2, and 250 minutes, after an outage, gives 3 in one step.
int CallMembershipPublisher::publicationsNeeded() const {
    if (!_createdTs) return _publications;
    const qint64 lead = std::chrono::milliseconds(kRefreshLead).count();
    const qint64 since = std::max<qint64>(nowMs() - *_createdTs, 0);
    return std::max(_publications, int((since + lead) / kMembershipExpiryMs + 1));
}

void CallMembershipPublisher::scheduleRefresh(Duration delay) {
    _refresh.start(std::max<Duration>(delay, 0s), [this] { refresh(); });
}

void CallMembershipPublisher::scheduleNextRefresh() {
    // Due the lead time before the mark, which is just when publicationsNeeded() begins to give
    // one more.
    const qint64 mark = _createdTs.value_or(nowMs()) + _publications * kMembershipExpiryMs;
    scheduleRefresh(std::chrono::milliseconds(mark - nowMs()) - kRefreshLead);
}

// A refresh that fails is tried again soon. The clock decides the count, so that what goes out after an
// outage across a mark has not expired already.
Detached CallMembershipPublisher::refresh() {
    if (_leaving) co_return;
    try {
        co_await send(publicationsNeeded());
    } catch (...) {
        warn(QStringLiteral("Ostrel: call membership refresh failed (%1)"), std::current_exception());
        if (!_leaving) scheduleRefresh(kRefreshRetry);
        co_return;
    }
    // leave() ran during the send, so its withdrawal may have been overtaken by this publication.
    if (_leaving) {
        co_await withdraw();
        co_return;
    }
    co_await scheduleDelayedLeave();
}

Task<bool> CallMembershipPublisher::serverDelaysEvents() {
    // Asked once; a failed query counts as no, and the membership then ends through leave() or by
    // expiry.
    if (!_delaysEvents) {
        try {
            const auto versions = co_await _room.client().api().versions();
            _delaysEvents = versions.unstableFeatures.contains(QLatin1String(kDelayedEventsFeature));
        } catch (const Error&) {
            _delaysEvents = false;
        }
    }
    co_return *_delaysEvents;
}

Task<> CallMembershipPublisher::scheduleDelayedLeave() {
    // The second check covers a leave() during the query.
    if (_leaving || !co_await serverDelaysEvents() || _leaving) co_return;
    try {
        const QString delay = QString::number(std::chrono::milliseconds(kDelayedLeave).count());
        // An empty object is the content of a withdrawn membership; the delay parameter makes the
        // server hold it back for that long.
        const Json answer = co_await _room.client().api().put(
            matrix::Path("v3/rooms/{}/state/{}/{}", _room.id(), QString::fromLatin1(kCallMemberType),
                         _stateKey),
            Json::object(), {{QString::fromLatin1(kDelayParameter), delay}});
        if (_leaving) co_return;
        _delayId = answer["delay_id"].toString();
    } catch (...) {
        warn(QStringLiteral("Ostrel: delayed call leave not scheduled (%1)"), std::current_exception());
        _delayId.reset();
        co_return;
    }
    // Each successful tick restarts the server's countdown, so the leave goes out once the ticks
    // stop. `kRenewal` has to stay below `kDelayedLeave` for that.
    _renewal.startRepeating(kRenewal, [this] { renewDelayedLeave(); });
}

Detached CallMembershipPublisher::renewDelayedLeave() {
    if (!_delayId || _leaving) co_return;
    try {
        co_await _room.client().api().post(delayedEventPath(*_delayId),
                                           Json::object({{"action", "restart"}}));
        co_return;
    } catch (const matrix::MatrixError& error) {
        // Any other failure: the next tick tries again.
        if (error.code() != u"M_NOT_FOUND") co_return;
    } catch (const Error&) {
        co_return;
    }
    // The leave went out already, or the server dropped it.
    _renewal.stop();
    _delayId.reset();
    const auto& client = _room.client();
    // If the room still lists this device, a new delayed leave is enough; otherwise the membership
    // is gone and has to be published again.
    const bool stillIn = std::ranges::any_of(roomCallMembers(_room, nowMs()), [&](const CallMember& member) {
        return member.sender == client.userId() && member.deviceId == client.deviceId();
    });
    if (stillIn) {
        co_await scheduleDelayedLeave();
    } else {
        co_await republish();
    }
}

// Publishes again when the own membership was emptied or has expired while the call goes on, for
// instance after a delayed leave went out during a network outage. Changes that arrive during a
// republish are ignored.
void CallMembershipPublisher::membershipsChanged() {
    if (_leaving || !_createdTs || _republishing) return;
    const matrix::EventPtr own = _room.state(QString::fromLatin1(kCallMemberType), _stateKey);
    const auto& client = _room.client();
    const auto member = own && own->sender == client.userId()
                            ? parseCallMember(own->content, _stateKey, client.userId(),
                                              own->originServerTs ? own->originServerTs : nowMs())
                            : std::nullopt;
    if (!member || member->expiresAt <= nowMs()) republish().detach();
}

Task<> CallMembershipPublisher::republish() {
    if (_leaving || _republishing) co_return;
    _republishing = true;
    // Clears the flag on each way out; if it stayed set, membershipsChanged() would do nothing
    // from then on.
    const Finally done(this, [this] { _republishing = false; });
    try {
        co_await send(publicationsNeeded());
    } catch (...) {
        warn(QStringLiteral("Ostrel: call membership refresh failed (%1)"), std::current_exception());
    }
    if (_leaving) {
        co_await withdraw();
        co_return;
    }
    _renewal.stop();
    co_await scheduleDelayedLeave();
}

Task<> CallMembershipPublisher::leave() {
    _leaving = true;
    _renewal.stop();
    _refresh.stop();
    // The id is taken out, so a second leave() goes straight to withdraw(). The "send" action has
    // the server send the waiting empty membership now.
    if (const auto delayId = std::exchange(_delayId, std::nullopt)) {
        try {
            co_await withTimeout(
                _clock, kLeaveTimeout,
                _room.client().api().post(delayedEventPath(*delayId), Json::object({{"action", "send"}})));
            co_return;
        } catch (const Error&) {
            // Withdrawn by hand below.
        }
    }
    co_await withdraw();
}

// Failures are logged and not thrown, so leaving does not fail on a dead connection, and the wait
// ends after `kLeaveTimeout`.
Task<> CallMembershipPublisher::withdraw() {
    try {
        co_await withTimeout(
            _clock, kLeaveTimeout,
            _room.actions().setState(QString::fromLatin1(kCallMemberType), Json::object(), _stateKey));
    } catch (...) {
        warn(QStringLiteral("Ostrel: call leave failed (%1)"), std::current_exception());
    }
}

}  // namespace ostrel::call
