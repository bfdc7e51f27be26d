#pragma once

#include "core/bridges/bridge_network.h"
#include "core/ports/bridge_port.h"

namespace ostrel {

View bridgesScreen(ProviderScope& scope);
View connectBridgeScreen(ProviderScope& scope, BridgeNetwork network, bool start);

/// The bridges, as earlier features see them through their port.
class BridgeFeaturePort final : public BridgePort {
public:
    explicit BridgeFeaturePort(ProviderScope& scope) : _scope(scope) {}

    bool isInstalled() const override { return true; }
    View networkTiles() override;
    View connectChatsPrompt() override;
    bool connectsAnyNetwork() override;
    bool offersInstantAccount() const override;
    Task<bool> startWithInstantAccount() override;
    std::optional<QString> takeLoginPreset() override;
    Task<BridgeSignOut> signOutOfBridges() override;
    Task<QList<BridgeLogins>> bridgeLogins() override;

private:
    ProviderScope& _scope;
    /// Statuses are followed from the first question on.
    bool _followsStatuses = false;
};

}  // namespace ostrel
