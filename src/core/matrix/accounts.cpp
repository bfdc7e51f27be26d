/*
 * Restores the accounts at the start, then adds, selects and signs them out. `restoreAccounts`
 * opens a client for each stored slot and creates a slot if none opens, so its result has at least
 * one client. `AccountsController` takes over that result; new clients and changes of the active
 * one pass through `save`, which writes the preferences before it announces anything. Signing out
 * clears the slot's local data but leaves its client in the list, free for the next sign-in.
 */
#include "core/matrix/accounts.h"

#include <algorithm>

#include "core/matrix/account_slots.h"
#include "core/matrix/client_factory.h"
#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/session/auth.h"
#include "matrix/sync/sync_loop.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

using matrix::Client;

constexpr QLatin1StringView kActiveKey{"ostrel.accounts.active"};

Client* firstOf(const Accounts& accounts, const std::predicate<const Client&> auto& matches) {
    const auto found =
        std::ranges::find_if(accounts.clients, [&](const auto& client) { return matches(*client); });
    return found == accounts.clients.end() ? nullptr : found->get();
}

/// Null when the slot cannot be read. Such a slot must not pass for a free one, or a sign-in would empty it.
Task<std::unique_ptr<Client>> restoreSlot(ClientFactory& factory, QString name) {
    try {
        auto client = co_await factory.openOstrelClientToRestore(name);
        // Stays off until `AccountsController` has connected to the session's signals and turns it
        // on.
        client->sync().setBackgroundSync(false);
        co_await client->restore();
        co_return client;
    } catch (const std::exception& error) {
        qWarning("Ostrel: account restore failed; retaining its database (%s)", error.what());
        co_return nullptr;
    }
}

}  // namespace

Client* Accounts::find(const QString& name) const {
    return firstOf(*this, [&](const Client& client) { return client.name() == name; });
}

Client* Accounts::firstSignedIn() const {
    return firstOf(*this, [](const Client& client) { return client.isLoggedIn(); });
}

Client* Accounts::firstSignedOut() const {
    return firstOf(*this, [](const Client& client) { return !client.isLoggedIn(); });
}

Task<Accounts> restoreAccounts(PreferenceStore& preferences, ClientFactory& factory, Clock& clock) {
    const QStringList names = storedAccountNames(preferences);
    std::vector<std::pair<QString, Task<std::unique_ptr<Client>>>> restoring;
    for (const QString& name : names) restoring.emplace_back(name, restoreSlot(factory, name));

    Accounts accounts;
    // Awaited in the order of the names, so the clients keep that order whichever slot opens
    // first.
    for (auto& [name, task] : restoring) {
        std::unique_ptr<Client> client = co_await std::move(task);
        if (!client) {
            accounts.unreadableNames.append(name);
            continue;
        }
        // Without an owner key, `claim` would take the preferences of this user for leftovers and
        // clear them.
        if (client->isLoggedIn() && !preferences.contains(accountOwnerKey(name)))
            preferences.setString(accountOwnerKey(name), client->userId().toString());
        accounts.clients.push_back(std::move(client));
    }
    // Also the case when slots exist but none could be read. The new name differs from theirs, so
    // their data is not reused.
    if (accounts.clients.empty()) {
        const QString name = newAccountName(clock.now(), names);
        accounts.clients.push_back(co_await factory.createOstrelClient(name));
        storeAccountName(preferences, name);
    }

    const Client* active = accounts.find(preferences.getString(kActiveKey).value_or(QString()));
    // A stored choice that is signed out gives way to the first signed-in client; if there is
    // none, the first of all is taken.
    if (!active || !active->isLoggedIn()) active = accounts.firstSignedIn();
    accounts.activeName = (active ? active : accounts.clients.front().get())->name();
    co_return accounts;
}

AccountsController::AccountsController(Accounts accounts, PreferenceStore& preferences,
                                       ClientFactory& factory, Clock& clock)
    : _state(std::move(accounts)), _preferences(preferences), _factory(factory), _clock(clock) {
    forEachClient(this, [this](Client& client) {
        watchSession(client);
        client.sync().setBackgroundSync(true);
    });
}

// Calls `function` for the clients of now, and for each later one until `context` is destroyed.
void AccountsController::forEachClient(const QObject* context, std::function<void(Client&)> function) const {
    for (const auto& client : _state.clients) function(*client);
    connect(this, &AccountsController::clientAdded, context, std::move(function));
}

Task<> AccountsController::add() {
    // A second call during the first returns here, so two quick clicks do not make two slots.
    if (std::exchange(_busy, true)) co_return;
    const Finally done(this, [this] { _busy = false; });

    if (const Client* free = _state.firstSignedOut()) co_return co_await select(free->name());
    const std::shared_ptr<Client> client = co_await createSlot();
    co_await save(client->name(), client);
}

Task<> AccountsController::select(QString name) {
    // An unknown name is ignored, so the active name does not come to point at a missing client.
    if (_state.find(name)) co_await save(name);
}

Task<> AccountsController::logout() {
    Client* client = _state.active();
    if (!client) co_return;

    // An exception from here skips the clean-up below, whereas `logoutAll` carries on after one.
    co_await endSession(*client);
    co_await letGo(client->name());
}

Task<> AccountsController::logoutAll() {
    // A copy, since a client added during a wait could move the list's storage under the loop.
    for (const auto clients = _state.clients; const auto& client : clients) {
        try {
            if (client->isLoggedIn()) co_await endSession(*client);
        } catch (const std::exception& error) {
            qWarning("Ostrel: could not end a session on its server (%s)", error.what());
        }
        // Reached after a failure too: a session that is still there is dropped on this device.
        if (client->loginState() != matrix::LoginState::loggedOut) co_await client->auth().forgetSession();
        forgetAccountLocalData(client->name());
    }
    while (!_state.unreadableNames.isEmpty()) {
        // The name leaves the list only after `erase` has returned, so an exception keeps it for
        // another attempt.
        _factory.erase(_state.unreadableNames.first());
        forgetAccountLocalData(_state.unreadableNames.takeFirst());
    }
}

Task<> AccountsController::deactivate(Client& client, matrix::Account::Messages messages,
                                      std::optional<Json> auth) {
    const QString name = client.name();
    {
        // While the name is in this set, `watchSession` does not report a rejected token as a
        // revocation.
        _signingOut.insert(name);
        const Finally done(this, [this, name] { _signingOut.remove(name); });
        co_await client.account().deactivate(messages, std::move(auth));
    }
    co_await letGo(name);
}

Task<> AccountsController::claim(Client& client) {
    const QString name = client.name();
    const QString user = client.userId().toString();
    const QString owner = ownerOf(name);
    if (user.isEmpty() || user == owner) co_return;

    // Preferences of another owner, or of none on record, go before the new owner is written, so
    // nobody inherits them. A user who already owns the slot has returned above.
    if (!owner.isEmpty() || !accountScopedKeys(_preferences, name).isEmpty()) forgetAccountLocalData(name);
    _preferences.setString(accountOwnerKey(name), user);
    co_await _preferences.flush();
}

// Signs up in a free slot or in a new one, which joins the list only if a session comes of it.
Task<Client*> AccountsController::addSignedIn(ClientAction signUp, ClientAction afterSignUp) {
    std::unique_ptr<Client> created;
    Client* client = _state.firstSignedOut();
    if (!client) client = (created = co_await createSlot()).get();

    std::exception_ptr failure;
    try {
        co_await signUp(*client);
        // Stored before the later steps, so the next start finds the slot even if the app ends
        // during them.
        storeAccountName(_preferences, client->name());
        co_await claim(*client);
        co_await afterSignUp(*client);
    } catch (const std::exception&) {
        // Kept for later, because a handler cannot contain `co_await`.
        failure = std::current_exception();
    }

    // If only a step after the sign-up failed, the session exists. The account is then kept and
    // made active, though the caller still gets the exception.
    if (!failure || client->isLoggedIn()) {
        const QString name = client->name();
        // For a reused slot `created` is null, and `save` only makes it active.
        co_await save(name, std::move(created));
    } else if (created) {
        _factory.discard(std::move(created)).detach();
    }
    if (failure) std::rethrow_exception(failure);
    co_return client;
}

QString AccountsController::ownerOf(const QString& name) const {
    return _preferences.getString(accountOwnerKey(name)).value_or(QString());
}

Task<std::unique_ptr<Client>> AccountsController::createSlot() {
    // Names handed out but not yet stored count as taken, or two calls within one millisecond
    // could get the same.
    _namesHandedOut.append(newAccountName(_clock.now(), storedAccountNames(_preferences) + _namesHandedOut));
    return _factory.createOstrelClient(_namesHandedOut.last());
}

Task<> AccountsController::save(QString name, std::shared_ptr<Client> added) {
    // Declared before `publish` and so released after it: the next save starts only when this one
    // has been announced.
    const auto turn = co_await _saving.lock();
    storeAccountName(_preferences, name);
    _preferences.setString(kActiveKey, name);

    // A failed write is reported, but the values stay in the store and are written with its next change.
    const Finally publish(this, [&] {
        if (added) {
            // In the list before the signal, so that a receiver can already find the client.
            _state.clients.push_back(added);
            emit clientAdded(*added);
        }
        _state.activeName = name;
        emit changed();
    });
    co_await _preferences.flush();
}

/// The sync may be refused before the sign-out's own answer arrives, which is no revocation to tell the user
/// of.
Task<> AccountsController::endSession(Client& client) {
    _signingOut.insert(client.name());
    const Finally done(this, [this, name = client.name()] { _signingOut.remove(name); });
    co_await client.auth().logout();
}

Task<> AccountsController::letGo(QString name) {
    forgetAccountLocalData(name);
    if (_state.activeName != name) co_return;
    // With nobody else signed in, the signed-out slot stays the active one.
    if (const Client* next = _state.firstSignedIn()) co_await select(next->name());
}

void AccountsController::forgetAccountLocalData(const QString& name) {
    for (const QString& key : accountScopedKeys(_preferences, name)) _preferences.remove(key);
    // Removed by itself, as `accountScopedKeys` leaves this key out.
    _preferences.remove(accountOwnerKey(name));
    _revoked.remove(name);
    emit slotForgotten(name);
}

void AccountsController::watchSession(Client& client) {
    const QString name = client.name();
    connect(&client.api(), &matrix::Api::tokenRejected, this, [this, name] {
        // Several requests can be rejected for one token, but the user is told once. A new sign-in
        // clears the mark.
        if (_revoked.contains(name) || _signingOut.contains(name)) return;
        _revoked.insert(name);
        emit sessionRevoked(name);
    });
    connect(&client, &Client::loginStateChanged, this, [this, name](matrix::LoginState state) {
        if (state == matrix::LoginState::loggedIn) _revoked.remove(name);
    });
}

const Provider<Accounts> initialAccountsProvider([](ProviderScope&) { return std::make_unique<Accounts>(); });

const Provider<AccountsController> accountsProvider([](ProviderScope& scope) {
    return std::make_unique<AccountsController>(scope.get(initialAccountsProvider),
                                                scope.get(sharedPreferencesProvider),
                                                scope.get(clientFactoryProvider), scope.get(clockProvider));
});

const Provider<std::function<Task<>()>> logoutProvider([](ProviderScope& scope) {
    // Borrows the controller, so the function must not be called after the controller is gone.
    return std::make_unique<std::function<Task<>()>>(
        [&accounts = scope.get(accountsProvider)] { return accounts.logout(); });
});

}  // namespace ostrel
