/*
 * Turns the current network statuses into rows for QML and passes taps on to the bridge entry.
 * Rows are computed afresh on each read, so a status or language change only has to emit changed.
 */
#include "features/connect/entry/bridge_tiles_controller.h"

namespace ostrel {

BridgeTilesController::BridgeTilesController(BridgeStatuses& statuses, BridgeEntry& entry)
    : _statuses(statuses), _entry(entry) {
    connect(&statuses, &BridgeStatuses::changed, this, &BridgeTilesController::changed);
    connect(&Strings::installed(), &ObservableBase::changed, this, &BridgeTilesController::changed);
}

QList<BridgeTile> BridgeTilesController::tiles() const {
    QList<BridgeTile> tiles;
    for (const BridgeNetwork network : kBridgeNetworks) {
        const std::optional<BridgeStatus> status = _statuses.status(network);
        // The same test guards startBridgeConnect, so a network without a way in gets no row.
        if (!offersConnect(status, _entry.operatorServer())) continue;
        const BridgeNetworkInfo& info = infoOf(network);
        tiles.append({.id = info.id,
                      .label = info.label,
                      .icon = info.icon,
                      .line = bridgeStatusLine(Strings::current(), network, status),
                      .connected = status == BridgeStatus::connected});
    }
    return tiles;
}

Detached BridgeTilesController::tap(QString id) {
    // An id that matches no network is ignored. Passing this controller as the view stops the
    // connect screen from opening if the page closes while the directory loads.
    if (const auto network = bridgeNetworkById(id)) co_await _entry.startBridgeConnect(*network, this);
}

}  // namespace ostrel
