#pragma once

#include <exception>
#include <optional>

#include <QStringList>

#include "base/provider.h"
#include "base/task.h"
#include "core/ports/port.h"
#include "core/view/view.h"

namespace ostrel {

/// The accounts on other networks that one bridge has linked for the active account.
struct BridgeLogins {
    struct Login {
        QString id;
        QString name;
        /// The bridge's word for the login's state, such as "CONNECTED".
        std::optional<QString> state;

        bool operator==(const Login&) const = default;
    };

    QString network;  ///< "whatsapp", "telegram" or "signal".
    /// Absent when the bridge cannot be asked on behalf of this account.
    std::optional<QList<Login>> logins;
    /// Set when asking failed.
    std::exception_ptr error;
};

/// How signing out of the bridges went.
struct BridgeSignOut {
    /// The display names of the networks whose sign-out failed.
    QStringList failedNetworks;
    /// Whether the server's list of bridges could not be read, so that some bridges may not have been asked.
    bool bridgesUnknown = false;

    bool succeeded() const { return failedNetworks.isEmpty() && !bridgesUnknown; }
    bool operator==(const BridgeSignOut&) const = default;
};

/// What earlier features may ask of the bridges to other networks and of instant accounts.
class BridgePort : public Port {
    Q_OBJECT

public:
    /// The rows of the settings home's section "Connected accounts".
    virtual View networkTiles() { return {}; }
    /// The card above the chat list that offers to bring chats along.
    virtual View connectChatsPrompt() { return {}; }
    /// Whether the active account is connected to at least one network. A status that is still being asked
    /// counts as not connected. `connectionsChanged` tells when the answer may have changed.
    virtual bool connectsAnyNetwork() { return false; }

    /// Whether the login screen offers to start with an account made on the spot.
    virtual bool offersInstantAccount() const { return false; }
    /// Creates an account while connecting WhatsApp. Yields true if the user would rather create it by hand.
    virtual Task<bool> startWithInstantAccount() { co_return true; }
    /// The homeserver on which the user has asked to create an account; each wish is handed out once.
    virtual std::optional<QString> takeLoginPreset() { return std::nullopt; }

    /// Signs the active account out of each bridge it is connected to, before the account goes.
    virtual Task<BridgeSignOut> signOutOfBridges() { co_return BridgeSignOut(); }

    /// The logins of each bridge of the active account's server, in the order of its directory. The bridges
    /// are asked one after the other.
    virtual Task<QList<BridgeLogins>> bridgeLogins() { co_return QList<BridgeLogins>(); }

signals:
    void connectionsChanged();
};

extern const Provider<BridgePort> bridgePortProvider;

}  // namespace ostrel
