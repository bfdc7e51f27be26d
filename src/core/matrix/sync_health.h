#pragma once

#include <optional>

#include "base/clock.h"
#include "base/observable.h"
#include "base/provider.h"
#include "base/task.h"
#include "matrix/forward.h"

namespace ostrel {

class ActiveClient;

/// Breaks off the running sync, runs a short one at once, and lets the background sync go on. Never fails.
Task<> restartSync(matrix::Client& client);

/// The present run of sync failures. Times are those of `Clock::elapsed`.
struct SyncHealth {
    std::optional<Duration> failingSince;
    int failures = 0;
    int reconnects = 0;

    SyncHealth afterReconnect() const;
    bool operator==(const SyncHealth&) const = default;
};

/// Only outages count: a server that refuses a request is still there.
SyncHealth nextSyncHealth(SyncHealth health, const matrix::SyncStatus& status, Duration now);

/// The time left until the banner, or the next reconnect, is due: zero once it is, none if it is not planned.
std::optional<Duration> reconnectBannerDueIn(const SyncHealth& health, Duration now);
std::optional<Duration> reconnectDueIn(const SyncHealth& health, Duration now,
                                       std::optional<Duration> lastReconnectAt);

/// Whether the connection banner is due for the active account. While its sync keeps failing, this also
/// restarts it, with growing pauses.
class ReconnectingController : public Observable<bool> {
public:
    ReconnectingController(ActiveClient& active, Clock& clock);

    Detached reconnect();

private:
    void apply(SyncHealth health);

    ActiveClient& _active;
    Clock& _clock;
    SyncHealth _health;
    std::optional<Duration> _lastReconnectAt;
    Timer _timer;
    bool _busy = false;
};

extern const Provider<ReconnectingController> isReconnectingProvider;

}  // namespace ostrel
