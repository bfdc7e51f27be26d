#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include "base/async.h"
#include "matrix/ids.h"

namespace ostrel {
class Clock;
class HttpClient;
}  // namespace ostrel

namespace ostrel::matrix {

class Account;
class AccountData;
class Api;
class Auth;
class Client;
class Encryption;
class History;
class InteractiveAuth;
class Media;
class PushRules;
class Room;
class Rooms;
class Store;
class SyncLoop;
class Users;
struct Session;
struct AccountReading;

enum class LoginState {
    loggedOut,
    loggedIn,
    /// The server no longer accepts the token but keeps the device: the store stays, and signing in again as
    /// the same user continues where the session left off.
    softLoggedOut,
};

struct ClientConfig {
    QString name;
    QString databasePath;
    /// Where downloaded and sent files are cached; nothing is cached when empty.
    QString mediaFolder;
    /// 32 random bytes, kept in the secure store. The database is encrypted under a key derived from it, and
    /// the access token and the encryption keys are sealed with it besides.
    QByteArray storeKey;
    /// State types to keep in memory for every room, besides those that `Room` lists.
    QStringList importantStateTypes;
    /// Makes the client's two connections: one for media and one for the rest, so that neither waits for the
    /// other. They decide how long to wait for the head of an answer. Plain `NetworkHttpClient`s when absent.
    std::function<std::unique_ptr<HttpClient>()> makeHttpClient;
    /// Builds end-to-end encryption. Without it the client refuses to send into encrypted rooms.
    std::function<std::unique_ptr<Encryption>(Client&)> makeEncryption;
    /// Runs the function that frees a large sync update, and hands what it freed back to the system; called
    /// on a pool thread. Without it the update is freed there all the same.
    std::function<void(const std::function<void()>& free)> freeLargeUpdate;
    /// Hands the pages of a stretch of a large response that has been read back to the system, while the
    /// response is still held; called on the store's worker. Without it they stay until the response goes.
    std::function<void(QByteArrayView read)> releaseReadText;
};

/// One Matrix account on this device. It owns the parts that do the work, one per concern, each declared in a
/// header of its own. Everything is used from the thread that opened the client; parsing, SQL and decryption
/// run on the store's worker.
///
///     auto client = co_await Client::open(config, clock);
///     co_await client->restore();
///     if (!client->isLoggedIn()) {
///         co_await client->auth().checkHomeserver(QUrl("https://example.org"));
///         co_await client->auth().loginWithPassword("kim", password);
///     }
class Client : public QObject {
    Q_OBJECT

public:
    /// Opens or creates the database; fails with `StoreError`. `clock` must outlive the client.
    static Task<std::unique_ptr<Client>> open(ClientConfig config, Clock& clock);
    /// `open` for a client that is restored next, with the key that `config` lacks. Once the key is there,
    /// the stored account is read while the caller goes on, and a database that cannot be opened fails
    /// `restore`.
    static Task<std::unique_ptr<Client>> openToRestore(ClientConfig config, Task<QByteArray> storeKey,
                                                       Clock& clock);
    /// Stops all work and finishes the pending writes. The store stays on disk.
    ~Client() override;

    /// Loads the stored session and its room list without touching the network, then lets the sync start
    /// (see `SyncLoop::setBackgroundSync`). Does nothing when no session is stored.
    Task<> restore();
    /// Closes `client` and deletes its database.
    static void destroy(std::unique_ptr<Client> client);

    const ClientConfig& config() const { return _config; }
    const QString& name() const { return _config.name; }
    LoginState loginState() const { return _loginState; }
    bool isLoggedIn() const { return _loginState == LoginState::loggedIn; }
    /// Empty while logged out.
    const UserId& userId() const { return _userId; }
    const QString& deviceId() const { return _deviceId; }
    QUrl homeserver() const;

    /// A shorthand for `rooms().find(id)`.
    Room* room(const RoomId& id) const;

    Api& api() const { return *_api; }                          ///< matrix/api/api.h
    Auth& auth() const { return *_auth; }                       ///< matrix/session/auth.h
    InteractiveAuth& interactiveAuth() const { return *_uia; }  ///< matrix/session/interactive_auth.h
    SyncLoop& sync() const { return *_sync; }                   ///< matrix/sync/sync_loop.h
    Rooms& rooms() const { return *_rooms; }                    ///< matrix/rooms/rooms.h
    History& history() const { return *_history; }              ///< matrix/timeline/history.h
    Account& account() const { return *_account; }              ///< matrix/account/account.h
    AccountData& accountData() const { return *_accountData; }  ///< matrix/account/account_data.h
    Users& users() const { return *_users; }                    ///< matrix/account/users.h
    PushRules& pushRules() const { return *_pushRules; }        ///< matrix/push/push_rules.h
    Media& media() const { return *_media; }                    ///< matrix/media/media.h
    Store& store() const { return *_store; }                    ///< matrix/store/store.h
    /// Null when the client runs without end-to-end encryption.
    Encryption* encryption() const { return _encryption.get(); }
    Clock& clock() const { return _clock; }

signals:
    void loginStateChanged(ostrel::matrix::LoginState state);

private:
    friend class Auth;

    Client(ClientConfig config, std::unique_ptr<Store> store, Clock& clock);

    Task<> beginSession(Session session);
    Task<> suspendSession();
    Task<> endSession();
    Task<> activate(QString accessToken);
    void deactivate();
    Task<> forgetAccount();
    void setIdentity(const Session& session);
    void setLoginState(LoginState state);

    ClientConfig _config;
    Clock& _clock;
    LoginState _loginState = LoginState::loggedOut;
    UserId _userId;
    QString _deviceId;
    /// Held while the session begins or ends.
    AsyncMutex _sessionChanges;
    /// What `openToRestore` has begun to read for `restore`.
    std::unique_ptr<AccountReading> _reading;

    std::unique_ptr<Store> _store;
    std::unique_ptr<Api> _api;
    std::unique_ptr<InteractiveAuth> _uia;
    std::unique_ptr<Auth> _auth;
    std::unique_ptr<Account> _account;
    std::unique_ptr<AccountData> _accountData;
    std::unique_ptr<Users> _users;
    std::unique_ptr<PushRules> _pushRules;
    std::unique_ptr<Media> _media;
    std::unique_ptr<History> _history;
    std::unique_ptr<Rooms> _rooms;
    std::unique_ptr<SyncLoop> _sync;
    std::unique_ptr<Encryption> _encryption;
};

}  // namespace ostrel::matrix
