/*
 * Publishes whether the system is online and metered, set once at creation and again on each
 * reachability or metering signal; with no backend for reachability, the state keeps its defaults.
 */
#include "platform/connectivity.h"

#include <QNetworkInformation>

namespace ostrel {

const Provider<Observable<Connectivity>> connectivityProvider([](ProviderScope&) {
    auto state = std::make_unique<Observable<Connectivity>>();
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) return state;

    const QNetworkInformation* network = QNetworkInformation::instance();
    const auto refresh = [network, &state = *state] {
        state.set({.online = network->reachability() != QNetworkInformation::Reachability::Disconnected,
                   .metered = network->isMetered()});
    };
    // The state is the context object, so its destruction ends the connection before `refresh`
    // could write through a dangling reference.
    QObject::connect(network, &QNetworkInformation::reachabilityChanged, state.get(), refresh);
    QObject::connect(network, &QNetworkInformation::isMeteredChanged, state.get(), refresh);
    refresh();
    return state;
});

}  // namespace ostrel
