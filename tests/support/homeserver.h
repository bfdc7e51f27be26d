#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include "base/json.h"

namespace ostrel::test {

/// The address of the Synapse that all tests share. Its server name is "localhost". Tests keep out of each
/// other's way by registering users of their own.
QUrl sharedHomeserver();

/// A Synapse for one test, which may stop it and start it again under the same address with the same data.
/// Starting takes seconds: prefer the shared one, behind a `ScriptedServer` if it has to go away.
class PrivateHomeserver {
public:
    /// Starts it. `extraConfig` is YAML that overrides top-level settings.
    explicit PrivateHomeserver(const QByteArray& extraConfig = {});
    ~PrivateHomeserver();

    const QUrl& url() const { return _url; }
    void start();
    void stop();

private:
    QTemporaryDir _folder;
    QProcess _process;
    QUrl _url;
};

/// A user name that nobody has taken, starting with `prefix`.
QString uniqueName(const QString& prefix);

/// One session of a user, speaking the bare HTTP API: for arranging and checking things behind the client's
/// back. Calls spin the event loop until they are answered, and throw when the server refuses.
struct RawUser {
    struct Response {
        int status = 0;
        Json body;
    };

    QUrl homeserver;
    QString id;    ///< "@alice_1f3a9c:localhost"
    QString name;  ///< "alice_1f3a9c"
    QString password;
    QString deviceId;
    QString accessToken;

    /// Registers a fresh user whose name starts with `prefix`.
    static RawUser create(const QString& prefix = "user", const QUrl& homeserver = sharedHomeserver());
    /// Another session of the same user.
    RawUser loginAgain(const QString& deviceName = {}) const;

    /// `path` may hold a query, and lies under "/_matrix/client/" unless it starts with "/":
    /// "v3/joined_rooms".
    Json request(const QByteArray& method, const QString& path, const Json& body = {}) const;
    /// The same without throwing on an error status.
    Response tryRequest(const QByteArray& method, const QString& path, const Json& body = {}) const;

    /// `options` is the body of the request. Returns the room id.
    QString createRoom(const Json& options = Json::object()) const;
    QString createEncryptedRoom(const QStringList& invite = {}) const;
    void invite(const QString& room, const QString& user) const;
    void join(const QString& room) const;
    void leave(const QString& room) const;
    void setDisplayName(const QString& displayName) const;
    /// Returns once the server holds the keys of `device`, one of this user's, and has reported a change of
    /// the user's devices since. Other clients fetch a user's keys when a sync reports such a change, and now
    /// and then none reports the upload of a new device's keys, only the device's creation just before it.
    void announceKeysOf(const QString& device) const;

    /// These three return the event id.
    QString send(const QString& room, const QString& type, const Json& content) const;
    QString sendText(const QString& room, const QString& body) const;
    /// Sends the texts several at a time: much faster when there are many, and they arrive in any order.
    void sendTexts(const QString& room, const QStringList& bodies) const;
    QString setState(const QString& room, const QString& type, const Json& content,
                     const QString& stateKey = {}) const;

    void sendToDevice(const QString& user, const QString& device, const QString& type,
                      const Json& content) const;
    /// Returns the "mxc://" address.
    QString upload(const QByteArray& bytes, const QByteArray& mimeType) const;

    Json event(const QString& room, const QString& eventId) const;
    /// The room's newest events of `type` (at most 1000), oldest first, as an array.
    Json events(const QString& room, const QString& type = "m.room.message") const;
};

}  // namespace ostrel::test
