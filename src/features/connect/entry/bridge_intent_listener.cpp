/*
 * Waits until a remembered network can be connected and then opens its connect screen. Changes of
 * the intent and of the statuses both lead to consider, which opens the screen, schedules another
 * question to the bridge, or leaves the wish waiting.
 */
#include "features/connect/entry/bridge_intent_listener.h"

#include "core/router/router.h"
#include "features/connect/entry/bridge_entry.h"
#include "features/connect/entry/bridge_intent.h"

namespace ostrel {
namespace {

constexpr std::array<Duration, 3> kRetryDelays = {2s, 5s, 10s};

}  // namespace

const Provider<BridgeIntentListener> bridgeIntentListenerProvider([](ProviderScope& scope) {
    return std::make_unique<BridgeIntentListener>(scope.get(bridgeIntentProvider),
                                                  scope.get(bridgeStatusProvider), scope.get(routerProvider),
                                                  scope.get(clockProvider));
});

BridgeIntentListener::BridgeIntentListener(BridgeIntentController& intent, BridgeStatuses& statuses,
                                           Router& router, Clock& clock)
    : _intent(intent), _statuses(statuses), _router(router), _retry(clock) {
    connect(&intent, &ObservableBase::changed, this, &BridgeIntentListener::consider);
    connect(&statuses, &BridgeStatuses::changed, this, &BridgeIntentListener::consider);
    // A wish restored from the preferences may be there already, with no change signal to announce
    // it.
    consider();
}

void BridgeIntentListener::consider() {
    const std::optional<BridgeNetwork> network = _intent.get();
    if (!network) {
        _opened = false;
        _attempts = 0;
        return;
    }
    const std::optional<BridgeStatus> status = _statuses.status(*network);
    if (status == BridgeStatus::notConnected) return open(*network);
    // A running timer means a retry is already due, so further status changes do not use up
    // another delay. Statuses other than unknown and notConnected leave the wish waiting.
    if (status != BridgeStatus::unknown || _retry.isActive()) return;
    // Attempts 0, 1 and 2 wait 2, 5 and 10 seconds. A bridge still unknown with the count at 3
    // gets its screen opened anyway.
    if (_attempts == static_cast<int>(kRetryDelays.size())) return open(*network);
    _retry.start(kRetryDelays[_attempts++], [this, network = *network] { _statuses.invalidate(network); });
}

void BridgeIntentListener::open(BridgeNetwork network) {
    _retry.stop();
    if (std::exchange(_opened, true)) return;
    // Cleared first, so that the screen opens once.
    _intent.setNetwork(std::nullopt);
    _router.push(connectRoute(network, true));
}

}  // namespace ostrel
