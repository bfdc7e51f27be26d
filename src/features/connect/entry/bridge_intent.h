#pragma once

#include "base/observable.h"
#include "base/provider.h"
#include "core/bridges/bridge_network.h"

namespace ostrel {

class PreferenceStore;

/// The network to connect once the user is signed in. It is kept in the preferences, so that it survives a
/// restart between sign-up and the first sync.
class BridgeIntentController : public Observable<std::optional<BridgeNetwork>> {
public:
    explicit BridgeIntentController(PreferenceStore& preferences);

    /// None clears the wish.
    void setNetwork(std::optional<BridgeNetwork> network);

private:
    PreferenceStore& _preferences;
};

extern const Provider<BridgeIntentController> bridgeIntentProvider;

/// The homeserver on which the next login screen opens in registration mode; handed out once.
class LoginPresetController {
public:
    void set(QString homeserver) { _homeserver = std::move(homeserver); }
    std::optional<QString> take() { return std::exchange(_homeserver, std::nullopt); }

private:
    std::optional<QString> _homeserver;
};

extern const Provider<LoginPresetController> loginPresetProvider;

}  // namespace ostrel
