#pragma once

#include <QObject>

#include "base/clock.h"
#include "base/provider.h"
#include "base/task.h"
#include "core/bridges/bridge_status.h"
#include "core/l10n/catalogue.h"

namespace ostrel {

class AccountsController;
class ActiveBridgeDirectory;
class ActiveClient;
class BridgeIntentController;
class GeneratedPasswordStore;
class Launcher;
class LoginPresetController;
class Overlays;
class PreferenceStore;
class Router;

/// The connect screen of a network; with `start` it begins a login at once.
QString connectRoute(BridgeNetwork network, bool start = false);
/// Where the consent to an unofficial network is kept, per account slot.
QString bridgeAckKey(const QString& accountName, BridgeNetwork network);
/// The second line of a network's tile.
QString bridgeStatusLine(Strings strings, BridgeNetwork network, std::optional<BridgeStatus> status);
/// What the bridge on `host` does with the network's messages.
QString bridgeDisclosure(Strings strings, BridgeNetwork network, const QString& host);
/// Whether a tile leads anywhere: without an operator's server, a network that needs its account has no way
/// in.
bool offersConnect(std::optional<BridgeStatus> status, const QString& operatorServer);

/// What a tap on a network does, wherever the tap is.
class BridgeEntry : public QObject {
public:
    struct Services {
        ActiveClient& active;
        AccountsController& accounts;
        ActiveBridgeDirectory& directory;
        BridgeStatuses& statuses;
        PreferenceStore& preferences;
        Router& router;
        Overlays& overlays;
        Clock& clock;
        GeneratedPasswordStore& passwords;
        BridgeIntentController& intent;
        LoginPresetController& loginPreset;
        Launcher& launcher;
        QString operatorServer;
        /// Where the operator's server is reached, if not at its name.
        QUrl operatorAddress;
        QString termsPageUrl;
        QString privacyPageUrl;
    };

    explicit BridgeEntry(Services services) : _services(std::move(services)) {}

    /// Opens the connect screen, after the consent where the network needs it, or switches to the account
    /// through which it can be connected. Does nothing once `view` is gone.
    Task<> startBridgeConnect(BridgeNetwork network, const QObject* view);
    /// Asks once per account slot and network; yields whether the user has consented.
    Task<bool> confirmUnofficialNetwork(BridgeNetwork network, QString host);
    /// Offers an account on the operator's server through which the network can be connected. `firstRun` is
    /// the first sign-in, whose login screen goes on by itself. Yields true if the user would rather register
    /// by hand.
    Task<bool> startWithInstantAccount(BridgeNetwork network, bool firstRun);

    const QString& operatorServer() const { return _services.operatorServer; }
    /// Whether `startBridgeConnect` leads anywhere for the network as it stands now.
    bool offersConnectFor(BridgeNetwork network) const {
        return offersConnect(_services.statuses.status(network), _services.operatorServer);
    }

private:
    Services _services;
};

extern const Provider<BridgeEntry> bridgeEntryProvider;

}  // namespace ostrel
