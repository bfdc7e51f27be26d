/*
 * Connects the bridge features to the rest of the app. The free functions build screens by
 * gathering services from the scope and giving them to a controller that the view holds. The
 * methods of `BridgeFeaturePort` answer questions from other features: whether a network is
 * connected, which logins exist, and how signing out of the bridges went. Trouble with single
 * bridges is returned as part of the result, so the caller can show it beside what worked.
 */
#include "features/connect/connect_views.h"

#include "core/bridges/bridge_directory.h"
#include "core/bridges/bridge_status.h"
#include "core/bridges/provisioning_client.h"
#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "core/prefs/new_chat_prefs.h"
#include "core/router/router.h"
#include "features/connect/connect_strings.h"
#include "features/connect/entry/bridge_intent.h"
#include "features/connect/entry/bridge_tiles_controller.h"
#include "features/connect/flow/connect_controller.h"
#include "features/rooms/cards/bridge_arrival.h"
#include "views/connect.h"

namespace ostrel {
namespace {

// Each call makes a new controller, so the page and the tiles embedded elsewhere share the
// providers' services but not a controller.
std::shared_ptr<BridgeTilesController> tiles(ProviderScope& scope) {
    return std::make_shared<BridgeTilesController>(scope.get(bridgeStatusProvider),
                                                   scope.get(bridgeEntryProvider));
}

}  // namespace

View bridgesScreen(ProviderScope& scope) {
    std::shared_ptr<BridgeTilesController> page = tiles(scope);
    // The page's switch writes a new-chat preference; while the page is shown it says when that failed.
    Overlays& overlays = scope.get(overlaysProvider);
    // The page is the context object, so the connection ends when the page is destroyed. It has to
    // be made before the pointer is moved into the view.
    QObject::connect(&scope.get(newChatPrefsProvider), &PrefsHolder::saveFailed, page.get(),
                     [&overlays](const QString& reason) {
                         const QString message = ConnectStrings().notSaved(reason);
                         overlays.showErrorSnack(std::make_exception_ptr(Error(message)), message);
                     });
    return View(views::connect::BridgesScreen, std::move(page));
}

View connectBridgeScreen(ProviderScope& scope, BridgeNetwork network, bool start) {
    const ConnectController::Services services{.client = activeClient(scope),
                                               .directory = scope.get(bridgeDirectoryProvider),
                                               .statuses = scope.get(bridgeStatusProvider),
                                               .entry = scope.get(bridgeEntryProvider),
                                               .arrival = scope.get(bridgeArrivalProvider),
                                               .router = scope.get(routerProvider),
                                               .overlays = scope.get(overlaysProvider),
                                               .http = scope.get(bridgeHttpClientProvider)};
    return View(views::connect::ConnectBridgeScreen,
                std::make_shared<ConnectController>(services, network, start));
}

View BridgeFeaturePort::networkTiles() {
    return View(views::connect::BridgeNetworkTiles, tiles(_scope));
}

View BridgeFeaturePort::connectChatsPrompt() {
    return View(views::connect::ConnectChatsPrompt);
}

// Besides answering, the first call starts forwarding status changes as `connectionsChanged`.
// Until someone has asked, this method sets up no such signal.
bool BridgeFeaturePort::connectsAnyNetwork() {
    BridgeStatuses& statuses = _scope.get(bridgeStatusProvider);
    // The flag is set and tested in one step; without it, each call would add a connection and one
    // change would be signalled several times.
    if (!std::exchange(_followsStatuses, true))
        connect(&statuses, &BridgeStatuses::changed, this, &BridgePort::connectionsChanged);
    return std::ranges::any_of(kBridgeNetworks, [&](BridgeNetwork network) {
        return statuses.status(network) == BridgeStatus::connected;
    });
}

// An operator server without a name counts as none.
bool BridgeFeaturePort::offersInstantAccount() const {
    return !_scope.get(operatorServerProvider).name.isEmpty();
}

Task<bool> BridgeFeaturePort::startWithInstantAccount() {
    return _scope.get(bridgeEntryProvider).startWithInstantAccount(BridgeNetwork::whatsapp, true);
}

std::optional<QString> BridgeFeaturePort::takeLoginPreset() {
    return _scope.get(loginPresetProvider).take();
}

Task<BridgeSignOut> BridgeFeaturePort::signOutOfBridges() {
    // While the directory loads it lists no bridge, which would let the account go with its logins. A server
    // that could not be read is asked again now, for what stands in for its list may lack some of them.
    ActiveBridgeDirectory& bridges = _scope.get(bridgeDirectoryProvider);
    const BridgeDirectory directory = co_await bridges.readNow();
    // Read after `readNow` has finished, so it tells whether this latest attempt succeeded.
    // Signing out goes ahead either way with the bridges that are listed, and the caller learns
    // that there may be more.
    BridgeSignOut result{.bridgesUnknown = !bridges.isRead()};
    try {
        // The namespace is needed: inside this method the bare name would find the method itself.
        co_await ostrel::signOutOfBridges(
            provisioningClientsFor(activeClient(_scope), directory, _scope.get(bridgeHttpClientProvider)));
    } catch (const BridgeSignOutException& failure) {
        result.failedNetworks = failure.networks();
    }
    co_return result;
}

// Asks the bridges one after another and returns one entry for each endpoint in the directory, in
// its order. Unlike signing out, it is content with the directory as loaded.
Task<QList<BridgeLogins>> BridgeFeaturePort::bridgeLogins() {
    const BridgeDirectory directory = co_await _scope.get(bridgeDirectoryProvider).loaded();
    const matrix::Client& client = activeClient(_scope);
    QList<BridgeLogins> result;
    for (const BridgeEndpoint& endpoint : directory.endpoints) {
        // The entry is added before anything can fail, so a bridge that can't be asked still
        // appears with its network. The reference stays valid because the list doesn't grow again
        // until the next round.
        BridgeLogins& bridge = result.emplace_back(BridgeLogins{.network = infoOf(endpoint.network).id});
        const auto provisioning =
            provisioningFor(client, directory, endpoint, _scope.get(bridgeHttpClientProvider));
        if (!provisioning) continue;
        try {
            const WhoAmI me = co_await provisioning->whoami();
            QList<BridgeLogins::Login> logins;
            for (const BridgedLogin& login : me.logins)
                logins.append({.id = login.id, .name = login.name, .state = login.stateEvent});
            // Set once the whole answer has been converted, so an entry never holds half a list.
            bridge.logins = logins;
        } catch (const std::exception&) {
            // Kept with its bridge, so that one that doesn't answer doesn't hide the logins of the
            // others.
            bridge.error = std::current_exception();
        }
    }
    co_return result;
}

}  // namespace ostrel
