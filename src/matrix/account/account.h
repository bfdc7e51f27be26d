#pragma once

#include <optional>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QUrl>

#include "base/json.h"
#include "base/task.h"

namespace ostrel::matrix {

class Client;

/// One signed-in session of the account.
struct Device {
    QString id;
    QString displayName;
    QString lastSeenIp;
    std::optional<QDateTime> lastSeen;

    bool operator==(const Device&) const = default;
};

struct Pusher {
    QString appId;
    QString pushKey;
    QString kind;
    QString appDisplayName;
    QString deviceDisplayName;
    QString language;
    Json data;

    bool operator==(const Pusher&) const = default;
};

/// The own account on its server: profile, devices, pushers, password. Calls that take `auth` are protected
/// by interactive authentication: without it they fail with a `MatrixError` that lists the flows.
class Account : public QObject {
public:
    explicit Account(Client& client) : _client(client) {}

    Task<> setDisplayName(QString name);
    /// An empty `mxc` removes the picture.
    Task<> setAvatar(QUrl mxc);

    Task<QList<Device>> devices();
    Task<> renameDevice(QString deviceId, QString name);
    Task<> deleteDevice(QString deviceId, std::optional<Json> auth = {});
    Task<> deleteDevices(QStringList deviceIds, std::optional<Json> auth = {});

    Task<QList<Pusher>> pushers();
    Task<> setPusher(Pusher pusher);
    Task<> deletePusher(Pusher pusher);

    /// The token object with which a third party can check who the user is.
    Task<Json> openIdToken();

    enum class OtherDevices { keep, logOut };
    Task<> changePassword(QString password, OtherDevices others, std::optional<Json> auth = {});

    enum class Messages { keep, erase };
    /// Deactivates the account for good, and ends the session.
    Task<> deactivate(Messages messages, std::optional<Json> auth = {});

private:
    Client& _client;
};

}  // namespace ostrel::matrix
