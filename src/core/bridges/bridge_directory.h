#pragma once

#include <QUrl>

#include "base/clock.h"
#include "base/json.h"
#include "base/observable.h"
#include "base/provider.h"
#include "base/task.h"
#include "core/bridges/bridge_network.h"
#include "matrix/ids.h"

namespace ostrel {

class ActiveClient;
class HttpClient;

/// One bridge of one server.
struct BridgeEndpoint {
    BridgeNetwork network;
    QUrl provisioning;  ///< HTTPS, without the version segment and without a trailing slash.
    matrix::UserId bot;

    bool operator==(const BridgeEndpoint&) const = default;
};

/// The bridges that a server offers, at most one per network.
struct BridgeDirectory {
    /// Skips entries that are invalid or served by another host. Throws `JsonError` for a member of a wrong
    /// type.
    static BridgeDirectory parse(const QString& server, JsonView document, const QStringList& allowedHosts);

    QString server;
    QList<BridgeEndpoint> endpoints;

    std::optional<BridgeEndpoint> operator[](BridgeNetwork network) const;
    bool operator==(const BridgeDirectory&) const = default;
};

/// The server name of the operator's own homeserver; empty where Ostrel is handed out without one.
struct OperatorServer {
    QString name;
    /// Where it is reached, if not at its name.
    QUrl address;
};

extern const Provider<OperatorServer> operatorServerProvider;

/// What the operator's server offers unless it publishes something else.
BridgeDirectory ostrelBridges(const QString& operatorServer);

/// Empty if the server publishes none. Throws when it cannot be read, also for a server error.
Task<BridgeDirectory> fetchBridgeDirectory(HttpClient& http, QString server, QStringList allowedHosts);

/// Whether the account lives on the operator's server.
bool isConnectAvailableFor(const matrix::UserId& user, const QString& operatorServer);

bool isOwnBridgeBot(const matrix::UserId& sender, const BridgeDirectory& directory,
                    const matrix::UserId& ownUser);

/// The network whose bot, on the user's own server, has invited the user to the room.
std::optional<BridgeNetwork> bridgeInviteNetwork(const matrix::Room& room, const BridgeDirectory& directory);

/// The directory of the active account's server; empty while it loads. It follows the user, so one account
/// never sees another's bridges, and a failed fetch is tried again.
class ActiveBridgeDirectory : public Observable<BridgeDirectory> {
    Q_OBJECT

public:
    ActiveBridgeDirectory(ActiveClient& active, HttpClient& http, Clock& clock, QString operatorServer);

    /// Whether the directory of the current user has been read, or given up on.
    bool isLoaded() const { return _loaded; }
    /// The directory of whoever is the user once it has been read. Whoever acts on the absence of a bridge
    /// awaits this, since the empty directory of the time in between says nothing.
    Task<BridgeDirectory> loaded();
    /// Whether the directory in hand is what the server published, rather than what stands in for it after
    /// the server could not be read.
    bool isRead() const { return _read; }
    /// Like `loaded`, but a server that could not be read is asked again at once rather than at the next
    /// retry. For whoever has to know the bridges now.
    Task<BridgeDirectory> readNow();

signals:
    void loadedChanged();

private:
    void restart();
    Detached load(Duration pauseAfterFailure);
    void setLoaded(bool loaded);

    ActiveClient& _active;
    HttpClient& _http;
    const QString _operatorServer;
    Timer _retry;
    int _generation = 0;
    bool _loaded = false;
    bool _read = false;
    /// Finished by the next load.
    Completer<> _loading;
};

extern const Provider<ActiveBridgeDirectory> bridgeDirectoryProvider;

}  // namespace ostrel
