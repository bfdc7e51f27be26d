#pragma once

#include <array>

#include "base/provider.h"
#include "base/task.h"
#include "core/bridges/bridge_network.h"
#include "matrix/forward.h"

namespace ostrel {

class AccountsController;
class ActiveBridgeDirectory;
class ActiveClient;
class HttpClient;
class ProvisioningClient;

/// How far the active account is connected to one network.
enum class BridgeStatus {
    notOffered,          ///< No bridge, and only a server of the user's own could offer one.
    needsOstrelAccount,  ///< No bridge, and no other account on the operator's server to use instead.
    switchToOstrel,      ///< No bridge, but another signed-in account on the operator's server has one.
    unknown,             ///< A bridge that could not be asked.
    connected,
    notConnected,
};

/// The first signed-in client besides `current` whose account lives on the operator's server.
matrix::Client* otherOstrelAccount(AccountsController& accounts, const matrix::Client& current,
                                   const QString& operatorServer);

/// The status of each network for the active account, each absent while it is asked. They are asked again
/// when the user, the account list or the directory changes, and after `invalidate`.
class BridgeStatuses : public QObject {
    Q_OBJECT

public:
    BridgeStatuses(ActiveClient& active, AccountsController& accounts, ActiveBridgeDirectory& directory,
                   HttpClient& http, QString operatorServer);
    ~BridgeStatuses() override;

    std::optional<BridgeStatus> status(BridgeNetwork network) const {
        return _statuses[static_cast<std::size_t>(network)];
    }
    /// The status once it has been asked.
    Task<BridgeStatus> loaded(BridgeNetwork network);

    /// Asks each bridge again, after the user has connected or disconnected.
    void invalidate();
    void invalidate(BridgeNetwork network);

signals:
    void changed();

private:
    Detached compute(BridgeNetwork network);
    void set(BridgeNetwork network, std::optional<BridgeStatus> status);

    ActiveClient& _active;
    AccountsController& _accounts;
    ActiveBridgeDirectory& _directory;
    HttpClient& _http;
    const QString _operatorServer;
    std::array<std::optional<BridgeStatus>, kBridgeNetworks.size()> _statuses;
    std::array<int, kBridgeNetworks.size()> _generations{};
    /// The client of each whoami in flight. Replacing it ends the request, so that no answer for a user who
    /// has gone is waited for.
    std::array<std::unique_ptr<ProvisioningClient>, kBridgeNetworks.size()> _asking;
    Completer<> _settled;
};

extern const Provider<BridgeStatuses> bridgeStatusProvider;

}  // namespace ostrel
