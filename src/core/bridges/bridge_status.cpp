/*
 * Works out, for each network, whether the active account is connected through a bridge. A change
 * of the directory, the accounts or a login clears the statuses and starts one coroutine per
 * network, which waits for the directory and then asks the bridge who is logged in. Each network
 * has its own generation number, so an overtaken coroutine ends without storing anything. Storing
 * a status wakes those who wait and emits `changed`.
 */
#include "core/bridges/bridge_status.h"

#include "core/bridges/bridge_directory.h"
#include "core/bridges/provisioning_client.h"
#include "core/matrix/accounts.h"
#include "core/matrix/active_client.h"

namespace ostrel {

const Provider<BridgeStatuses> bridgeStatusProvider([](ProviderScope& scope) {
    return std::make_unique<BridgeStatuses>(
        scope.get(clientProvider), scope.get(accountsProvider), scope.get(bridgeDirectoryProvider),
        scope.get(bridgeHttpClientProvider), scope.get(operatorServerProvider).name);
});

// The pointer is not owned by the caller; it is null if no other signed-in account fits.
matrix::Client* otherOstrelAccount(AccountsController& accounts, const matrix::Client& current,
                                   const QString& operatorServer) {
    for (const auto& client : accounts.state().clients) {
        if (client.get() != &current && client->isLoggedIn() &&
            isConnectAvailableFor(client->userId(), operatorServer))
            return client.get();
    }
    return nullptr;
}

BridgeStatuses::BridgeStatuses(ActiveClient& active, AccountsController& accounts,
                               ActiveBridgeDirectory& directory, HttpClient& http, QString operatorServer)
    : _active(active),
      _accounts(accounts),
      _directory(directory),
      _http(http),
      _operatorServer(std::move(operatorServer)) {
    connect(&directory, &ObservableBase::changed, this, qOverload<>(&BridgeStatuses::invalidate));
    connect(&directory, &ActiveBridgeDirectory::loadedChanged, this,
            qOverload<>(&BridgeStatuses::invalidate));
    connect(&accounts, &AccountsController::changed, this, qOverload<>(&BridgeStatuses::invalidate));
    // Signing in and out changes the user, and with it whose bridges these are.
    accounts.forEachClient(this, [this](matrix::Client& client) {
        connect(&client, &matrix::Client::loginStateChanged, this, qOverload<>(&BridgeStatuses::invalidate));
    });
    // Asks for the first time; the connections above only react to later changes.
    invalidate();
}

// One completer serves all networks, so a caller waiting for signal also wakes when telegram is
// settled, and has to look again.
Task<BridgeStatus> BridgeStatuses::loaded(BridgeNetwork network) {
    while (!status(network)) co_await _settled.task();
    co_return *status(network);
}

void BridgeStatuses::invalidate() {
    for (const BridgeNetwork network : kBridgeNetworks) invalidate(network);
}

// Defined here, where `ProvisioningClient` is a complete type, as destroying the `unique_ptr`
// array requires.
BridgeStatuses::~BridgeStatuses() = default;

// Ends the request in flight, shows the status as absent and asks anew. The other networks keep
// their status.
void BridgeStatuses::invalidate(BridgeNetwork network) {
    _asking[static_cast<std::size_t>(network)].reset();
    set(network, std::nullopt);
    compute(network);
}

void BridgeStatuses::set(BridgeNetwork network, std::optional<BridgeStatus> status) {
    auto& slot = _statuses[static_cast<std::size_t>(network)];
    // An unchanged status emits nothing, so clearing one that is already absent is silent.
    if (slot == status) return;
    slot = status;
    if (status) {
        const Completer<> settled = std::exchange(_settled, {});
        settled.complete();
    }
    emit changed();
}

Detached BridgeStatuses::compute(BridgeNetwork network) {
    // Taking a new number makes every earlier run for this network stale.
    const int generation = ++_generations[static_cast<std::size_t>(network)];
    const auto current = [&] { return generation == _generations[static_cast<std::size_t>(network)]; };
    // While the directory loads it is empty, which would look like a server without bridges.
    const BridgeDirectory directory = co_await _directory.loaded();
    if (!current()) co_return;

    matrix::Client& client = _active.client();
    const std::optional<BridgeEndpoint> endpoint = directory[network];
    // Without a bridge the answer follows from the accounts alone, and no request is sent.
    if (!endpoint) {
        if (infoOf(network).externalOnly)
            set(network, BridgeStatus::notOffered);
        else if (otherOstrelAccount(_accounts, client, _operatorServer))
            set(network, BridgeStatus::switchToOstrel);
        else
            set(network, BridgeStatus::needsOstrelAccount);
        co_return;
    }
    // The client is kept in the member rather than in the coroutine, so that `invalidate` can end
    // the request. The reference stays bound to the slot, whichever client is in it.
    std::unique_ptr<ProvisioningClient>& provisioning = _asking[static_cast<std::size_t>(network)];
    provisioning = provisioningFor(client, directory, *endpoint, _http);
    if (!provisioning) {
        set(network, BridgeStatus::unknown);
        co_return;
    }
    std::optional<BridgeStatus> answer;
    try {
        const WhoAmI me = co_await provisioning->whoami();
        // One login is enough to count as connected.
        answer = me.logins.isEmpty() ? BridgeStatus::notConnected : BridgeStatus::connected;
    } catch (const std::exception&) {
        answer = BridgeStatus::unknown;  // a bridge that is down, or a user it does not know yet
    }
    // Has to come before the reset, which would otherwise destroy the newer run's client and end
    // its request.
    if (!current()) co_return;  // and the slot holds the client of a newer request
    provisioning.reset();
    set(network, answer);
}

}  // namespace ostrel
