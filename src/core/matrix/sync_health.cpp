/*
 * Follows the active account's sync, decides when the connection banner is due and restarts the
 * sync while an outage lasts. Status changes become a new SyncHealth, and apply publishes the
 * banner, then either reconnects or sets a timer for whatever is due next. The timer and the end
 * of a reconnect both lead back to apply.
 */
#include "core/matrix/sync_health.h"

#include "core/matrix/active_client.h"
#include "matrix/errors.h"
#include "matrix/sync/sync_loop.h"

namespace ostrel {
namespace {

constexpr Duration kRestartLongPoll = 5s;
constexpr int kRepeatedFailures = 2;
constexpr Duration kBannerAfterOneFailure = 45s;
constexpr Duration kBannerAfterRepeatedFailures = 5s;
constexpr Duration kFirstReconnect = 30s;
constexpr Duration kFirstBackOff = 60s;
constexpr int kMaxBackOffDoublings = 3;

Duration timeUntil(Duration due, Duration now) {
    return std::max(due - now, Duration::zero());
}

}  // namespace

Task<> restartSync(matrix::Client& client) {
    try {
        co_await client.sync().abort();
        co_await client.sync().syncOnce(kRestartLongPoll);
    } catch (const std::exception& error) {
        qWarning("Ostrel: sync restart failed (%s)", error.what());
    }
    // Also when the session has ended meanwhile: the slot's next one must sync.
    client.sync().setBackgroundSync(true);
}

// The attempt counts only during an outage, so a reconnect while all is well does not lengthen
// later pauses.
SyncHealth SyncHealth::afterReconnect() const {
    return {failingSince, failures, failingSince ? reconnects + 1 : reconnects};
}

SyncHealth nextSyncHealth(SyncHealth health, const matrix::SyncStatus& status, Duration now) {
    if (status.phase == matrix::SyncPhase::finished) return {};
    if (status.phase != matrix::SyncPhase::error || !matrix::isOutage(status.error)) return health;
    // The time of the first failure is kept, as the waits for the banner and the first reconnect
    // are measured from it.
    return {health.failingSince.value_or(now), health.failures + 1, health.reconnects};
}

// A first failure at 100 s puts the banner at 145 s. A second one brings it forward to 105 s, or
// to now if that has passed.
std::optional<Duration> reconnectBannerDueIn(const SyncHealth& health, Duration now) {
    if (!health.failingSince) return std::nullopt;
    const Duration wait =
        health.failures < kRepeatedFailures ? kBannerAfterOneFailure : kBannerAfterRepeatedFailures;
    return timeUntil(*health.failingSince + wait, now);
}

std::optional<Duration> reconnectDueIn(const SyncHealth& health, Duration now,
                                       std::optional<Duration> lastReconnectAt) {
    if (!health.failingSince || health.failures < kRepeatedFailures) return std::nullopt;
    // In a new outage the count is back at zero, so a reconnect time left from an earlier one is
    // ignored.
    if (health.reconnects == 0 || !lastReconnectAt)
        return timeUntil(*health.failingSince + kFirstReconnect, now);
    // The pauses after the last attempt are 60, 120, 240 and then always 480 s.
    const int doublings = std::min(health.reconnects - 1, kMaxBackOffDoublings);
    return timeUntil(*lastReconnectAt + kFirstBackOff * (1 << doublings), now);
}

ReconnectingController::ReconnectingController(ActiveClient& active, Clock& clock)
    : _active(active), _clock(clock), _timer(clock) {
    active.follow(this, [this](matrix::Client& client, QObject* context) {
        connect(&client.sync(), &matrix::SyncLoop::statusChanged, context,
                [this](const matrix::SyncStatus& status) {
                    apply(nextSyncHealth(_health, status, _clock.elapsed()));
                });
        connect(&client.sync(), &matrix::SyncLoop::updated, context, [this] { apply({}); });
        connect(&client, &matrix::Client::loginStateChanged, context, [this] { apply({}); });
        apply({});
    });
}

Detached ReconnectingController::reconnect() {
    // While a restart is running, apply may call this again and return without a timer. The call
    // ends here, and the apply in done plans anew.
    if (std::exchange(_busy, true)) co_return;
    const Finally done(this, [this] {
        _busy = false;
        apply(_health);
    });

    // Both are set before the wait, so an apply during the restart already reckons with this
    // attempt.
    _lastReconnectAt = _clock.elapsed();
    _health = _health.afterReconnect();
    if (_active.client().isLoggedIn()) co_await restartSync(_active.client());
}

void ReconnectingController::apply(SyncHealth health) {
    _health = health;
    _timer.stop();
    // An empty optional neither equals zero nor exceeds it, so an unplanned banner stays off and
    // leaves the timer to the reconnect.
    const auto bannerIn = reconnectBannerDueIn(health, _clock.elapsed());
    const auto reconnectIn = reconnectDueIn(health, _clock.elapsed(), _lastReconnectAt);
    set(bannerIn == Duration::zero());
    if (reconnectIn == Duration::zero()) {
        reconnect();
        return;
    }

    // The banner is always due before the first reconnect.
    if (const auto next = bannerIn > Duration::zero() ? bannerIn : reconnectIn)
        _timer.start(*next, [this] { apply(_health); });
}

const Provider<ReconnectingController> isReconnectingProvider([](ProviderScope& scope) {
    return std::make_unique<ReconnectingController>(scope.get(clientProvider), scope.get(clockProvider));
});

}  // namespace ostrel
