/*
 * Opens an account's store and takes the client through its login states. `restore`,
 * `beginSession`, `suspendSession` and `endSession` each hold `_sessionChanges` to their end, so
 * one change finishes before the next begins; the helpers they share, such as `activate` and
 * `forgetAccount`, do not lock and count on that. A token in `_api` marks work that `deactivate`
 * has to stop. What the store's jobs need to know of the account is put into the `StoreContext` by
 * jobs run here.
 */
#include "matrix/client.h"

#include "matrix/account/account.h"
#include "matrix/account/account_data.h"
#include "matrix/account/users.h"
#include "matrix/api/api.h"
#include "matrix/encryption.h"
#include "matrix/log.h"
#include "matrix/media/media.h"
#include "matrix/push/push_rules.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"
#include "matrix/session/auth.h"
#include "matrix/session/interactive_auth.h"
#include "matrix/store/arriving_rooms.h"
#include "matrix/store/outbox_store.h"
#include "matrix/store/secret_box.h"
#include "matrix/store/session_store.h"
#include "matrix/store/store.h"
#include "matrix/store/stored_room.h"
#include "matrix/sync/sync_loop.h"
#include "matrix/timeline/history.h"
#include "matrix/timeline/outbox.h"

namespace ostrel::matrix {

/// What a start needs from the store, apart from the rooms. The access token is still sealed, as it lies in
/// the store.
struct StoredAccount {
    Session session;
    QByteArray sealedAccessToken;
    AccountDataMap accountData;
};

/// A stored account as the store reads it for a start: first the session, then the rooms a stretch at a
/// time.
struct AccountReading {
    Task<std::optional<StoredAccount>> account;
    std::shared_ptr<ArrivingRooms> rooms;
};

namespace {

std::optional<StoredAccount> loadAccount(StoreContext& context, const QStringList& importantStateTypes) {
    const SessionStore store(context);
    std::optional<Session> session = store.device();
    if (!session) return std::nullopt;
    // Later jobs read these from the context. Without a session they are left as they were, which
    // is how the listing job can tell that there is nothing to list.
    context.ownUserId = session->userId;
    context.importantStateTypes = importantStateTypes;
    return StoredAccount{std::move(*session), store.sealedAccessToken(), store.accountData()};
}

/// Ends `rooms` once the job that lists them has ended, however it ended.
Task<> closeWhenListed(Task<> listing, std::shared_ptr<ArrivingRooms> rooms) {
    std::exception_ptr failure;
    try {
        co_await std::move(listing);
    } catch (...) {
        failure = std::current_exception();
    }
    // `restore` asks for rooms until they end, so a failed listing has to close them as well, and
    // hands its error over here.
    rooms->close(failure);
}

// Queues two jobs: the first reads the session, the second lists the rooms with what the first put
// into the context. Both copy the state types, because `openToRestore` moves `config` away while
// they may still be running.
AccountReading readAccount(Store& store, const ClientConfig& config,
                           std::unique_ptr<StandbyThreads> helpers) {
    AccountReading reading{
        .account = store.transact([types = config.importantStateTypes](StoreContext& context) {
            return loadAccount(context, types);
        }),
        .rooms = std::make_shared<ArrivingRooms>()};
    // Given at once, so that the worker goes on to the rooms straight after the session, and nothing writes
    // in between.
    Task<> listing = store.transact([types = config.importantStateTypes, helpers = std::move(helpers),
                                     rooms = reading.rooms](StoreContext& context) {
        if (context.ownUserId.isEmpty()) return;  // nobody is signed in
        StoredRoom::listings(context, types, *helpers,
                             [&](QList<RoomUpdate> run) { rooms->add(std::move(run)); });
    });
    closeWhenListed(std::move(listing), reading.rooms).detach();
    return reading;
}

std::unique_ptr<StandbyThreads> listingHelpers() {
    return std::make_unique<StandbyThreads>(StoredRoom::mostListingHelpers());
}

// `open` calls this before the store is touched, `openToRestore` only once the awaited key has
// arrived.
void checkStoreKey(const ClientConfig& config) {
    if (config.storeKey.size() != kStoreKeySize)
        throw StoreError(QStringLiteral("The store's key is missing."));
}

std::unique_ptr<HttpClient> makeConnection(const ClientConfig& config, Clock& clock) {
    return config.makeHttpClient ? config.makeHttpClient() : std::make_unique<NetworkHttpClient>(clock);
}

}  // namespace

Task<std::unique_ptr<Client>> Client::open(ClientConfig config, Clock& clock) {
    checkStoreKey(config);
    auto store = co_await Store::open(config.databasePath, config.storeKey);
    co_return std::unique_ptr<Client>(new Client(std::move(config), std::move(store), clock));
}

Task<std::unique_ptr<Client>> Client::openToRestore(ClientConfig config, Task<QByteArray> storeKey,
                                                    Clock& clock) {
    // The key may come while the graphics driver loads, which would hold back the start of the worker's
    // thread, and of those that list the rooms with it.
    std::unique_ptr<Store> store = Store::prepare();
    std::unique_ptr<StandbyThreads> helpers = listingHelpers();
    config.storeKey = co_await std::move(storeKey);
    checkStoreKey(config);
    store->openSoon(config.databasePath, config.storeKey);
    // Has to come before the next line, which moves both `config` and `store` into the client.
    AccountReading reading = readAccount(*store, config, std::move(helpers));
    std::unique_ptr<Client> client(new Client(std::move(config), std::move(store), clock));
    client->_reading = std::make_unique<AccountReading>(std::move(reading));
    co_return client;
}

// The parts receive `*this` while it is still being built, so a part's constructor can use only
// the members declared above its own. Destruction runs the other way: encryption and sync go
// first, the store after all the parts that use it.
Client::Client(ClientConfig config, std::unique_ptr<Store> store, Clock& clock)
    : _config(std::move(config)),
      _clock(clock),
      _store(std::move(store)),
      _api(std::make_unique<Api>(makeConnection(_config, clock))),
      _uia(std::make_unique<InteractiveAuth>()),
      _auth(std::make_unique<Auth>(*this)),
      _account(std::make_unique<Account>(*this)),
      _accountData(std::make_unique<AccountData>(*this)),
      _users(std::make_unique<Users>(*this)),
      _pushRules(std::make_unique<PushRules>(*this)),
      _media(std::make_unique<Media>(*this, makeConnection(_config, clock))),
      _history(std::make_unique<History>(*this)),
      _rooms(std::make_unique<Rooms>(*this)),
      _sync(std::make_unique<SyncLoop>(*this)) {
    // Made last, so the factory gets a client whose other parts all exist.
    if (_config.makeEncryption) _encryption = _config.makeEncryption(*this);
    connect(_api.get(), &Api::tokenRejected, this,
            [this](bool softLogout) { (softLogout ? suspendSession() : endSession()).detach(); });
}

Client::~Client() = default;

void Client::destroy(std::unique_ptr<Client> client) {
    // Copied, since the config goes with the client. The files are deleted only after the client,
    // and with it the store, is gone.
    const QString path = client->config().databasePath;
    client.reset();
    Store::deleteFiles(path);
}

QUrl Client::homeserver() const {
    return _api->homeserver();
}

Room* Client::room(const RoomId& id) const {
    return _rooms->find(id);
}

Task<> Client::restore() {
    const auto turn = co_await _sessionChanges.lock();
    // Checked under the lock, so a call that waited for another restore or a login does nothing.
    if (_loginState != LoginState::loggedOut) co_return;

    // Taken out of the member, so what was read ahead serves one attempt; a later one reads the
    // store afresh.
    const std::unique_ptr<AccountReading> begun = std::move(_reading);
    AccountReading reading = begun ? std::move(*begun) : readAccount(*_store, _config, listingHelpers());
    std::optional<StoredAccount> stored = co_await std::move(reading.account);
    if (!stored) co_return;
    if (!stored->sealedAccessToken.isEmpty())
        stored->session.accessToken = QString::fromUtf8(unseal(stored->sealedAccessToken, _config.storeKey));

    setIdentity(stored->session);
    _accountData->apply(stored->accountData);
    // The first rooms are applied while the store still lists the others.
    while (std::optional<QList<RoomUpdate>> rooms = co_await reading.rooms->next())
        co_await _rooms->apply(std::move(*rooms));
    auto unsent = co_await _store->transact([](Database& database) { return OutboxStore(database).all(); });

    // No token was stored, as after `suspendSession`: the rooms are shown, but no sync begins.
    if (stored->session.accessToken.isEmpty()) {
        setLoginState(LoginState::softLoggedOut);
    } else {
        co_await activate(stored->session.accessToken);
    }
    for (OutgoingMessage& message : unsent) {
        // A message whose room was not restored is passed over.
        if (Room* target = room(message.roomId)) target->outbox().restore(std::move(message));
    }
}

// Old work stops before anything is replaced. If the store holds another device, its data is wiped
// before the new session is saved, as the wipe would otherwise take that too. The same device, as
// after a soft logout, keeps its rooms and goes on from there.
Task<> Client::beginSession(Session session) {
    const auto turn = co_await _sessionChanges.lock();
    deactivate();
    const auto previous =
        co_await _store->transact([](Database& database) { return SessionStore(database).device(); });
    if (previous && !previous->isSameDevice(session)) co_await forgetAccount();

    co_await _store->transact(
        [session, key = _config.storeKey, types = _config.importantStateTypes](StoreContext& context) {
            SessionStore(context).save(session, key);
            context.ownUserId = session.userId;
            context.importantStateTypes = types;
        });
    setIdentity(session);
    co_await activate(session.accessToken);
}

Task<> Client::suspendSession() {
    const auto turn = co_await _sessionChanges.lock();
    // Several requests can fail on the same token. The first rejection changes the state, and the
    // others stop here.
    if (!isLoggedIn()) co_return;
    deactivate();
    setLoginState(LoginState::softLoggedOut);
    co_await _store->transact([](Database& database) { SessionStore(database).dropAccessToken(); });
}

// Has no check for being logged in, so it also clears an account that is only softly logged out.
Task<> Client::endSession() {
    const auto turn = co_await _sessionChanges.lock();
    deactivate();
    // Runs as the coroutine ends, so the logout is announced after the wipe, and also when the
    // wipe throws. `turn` was declared earlier and is therefore released later: the state changes
    // under the lock.
    const Finally announce(this, [this] { setLoginState(LoginState::loggedOut); });
    co_await forgetAccount();
}

Task<> Client::activate(QString accessToken) {
    _api->setAccessToken(std::move(accessToken));
    std::shared_ptr<Decryptor> decryptor;
    // A `StoreError` ends the login: the token is taken back and the caller gets the error. Any
    // other failure leaves `decryptor` null, and the session runs on without encryption. The order
    // of the handlers matters, as the first that matches is used.
    try {
        if (_encryption) decryptor = co_await _encryption->start();
    } catch (const StoreError&) {
        _api->setAccessToken({});
        throw;
    } catch (const std::exception& error) {
        qCCritical(matrixLog, "running without end-to-end encryption (%s)", error.what());
    }
    const bool hasSynced =
        co_await _store->transact([decryptor, key = _config.storeKey](StoreContext& context) {
            context.decryptor = decryptor;
            context.storeKey = key;
            return SessionStore(context).syncPosition().hasSynced;
        });
    _sync->beginSession(hasSynced);
    // Set last, so whoever reacts to the signal finds the token in place and the sync begun.
    setLoginState(LoginState::loggedIn);
}

void Client::deactivate() {
    // Without a token there is nothing to stop, as when `endSession` follows a soft logout.
    if (_api->accessToken().isEmpty()) return;
    _sync->endSession();
    if (_encryption) _encryption->stop();
    _api->setAccessToken({});
}

// Expects `deactivate` to have run. The memory is emptied before the first co_await, so rooms,
// users and ids are already gone while the store is being wiped.
Task<> Client::forgetAccount() {
    _sync->forgetPending();
    _rooms->clear();
    _accountData->clear();
    _users->clear();
    _userId = {};
    _deviceId.clear();
    co_await _store->wipe();
    co_await _media->clear();
}

void Client::setIdentity(const Session& session) {
    // Signing in again at the same server does not count as a change of homeserver.
    if (_api->homeserver() != session.homeserver) _api->setHomeserver(session.homeserver);
    _userId = session.userId;
    _deviceId = session.deviceId;
}

void Client::setLoginState(LoginState state) {
    // The new state is stored before the signal goes out, and setting the same state twice emits
    // nothing.
    if (std::exchange(_loginState, state) != state) emit loginStateChanged(state);
}

}  // namespace ostrel::matrix
