#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QSet>

#include "base/async.h"
#include "base/provider.h"
#include "matrix/account/account.h"
#include "matrix/forward.h"

namespace ostrel {

class ClientFactory;
class PreferenceStore;

/// The account slots of this run. A client stays in the list, at the same address, until the run ends; one
/// that is signed out is a free slot.
struct Accounts {
    std::vector<std::shared_ptr<matrix::Client>> clients;
    QString activeName;
    /// Slots whose database could not be opened. They keep their files and are tried again at the next start.
    QStringList unreadableNames;

    /// Each of these is null when there is no such client.
    matrix::Client* find(const QString& name) const;
    matrix::Client* active() const { return find(activeName); }
    matrix::Client* firstSignedIn() const;
    matrix::Client* firstSignedOut() const;
};

/// Opens every stored slot without touching the network; the result always has an active client. The clients
/// start to sync when the `AccountsController` takes them over, so that no listener misses their first news.
Task<Accounts> restoreAccounts(PreferenceStore& preferences, ClientFactory& factory, Clock& clock);

/// The only writer of `Accounts`. All its clients sync at once; the interface shows the active one.
class AccountsController : public QObject {
    Q_OBJECT

public:
    using ClientAction = std::function<Task<>(matrix::Client&)>;

    AccountsController(Accounts accounts, PreferenceStore& preferences, ClientFactory& factory, Clock& clock);

    const Accounts& state() const { return _state; }

    /// Calls `function` for every client, now and whenever one is added, for as long as `context` lives.
    void forEachClient(const QObject* context, std::function<void(matrix::Client&)> function) const;

    /// Makes a free slot the active one, creating it if there is none.
    Task<> add();
    /// Does nothing for an unknown name.
    Task<> select(QString name);
    /// Signs the active slot out, forgets its local data, and moves on to another account if there is one.
    Task<> logout();
    /// Signs every slot out, on this device alone where the server cannot be told. Slots that could not be
    /// opened are given up too.
    Task<> logoutAll();
    /// Closes the slot's account on its server for good, and then lets go of the slot as `logout` does. Fails
    /// as the server's call does, and then changes nothing.
    Task<> deactivate(matrix::Client& client, matrix::Account::Messages messages,
                      std::optional<Json> auth = {});
    /// Ties the slot to the user who has just signed in, first forgetting what another one left there.
    Task<> claim(matrix::Client& client);
    /// Fills a free slot by `signUp` and makes it active. Once that has succeeded the account is kept, even
    /// if `afterSignUp` fails.
    Task<matrix::Client*> addSignedIn(ClientAction signUp, ClientAction afterSignUp);

    /// Who last signed in to the slot; empty after a sign-out.
    QString ownerOf(const QString& name) const;
    /// Whether the server has ended the slot's session in this run, and nobody has signed in to it since.
    bool wasRevoked(const QString& name) const { return _revoked.contains(name); }

signals:
    /// The list or the active name has changed.
    void changed();
    void clientAdded(ostrel::matrix::Client& client);
    void sessionRevoked(const QString& name);
    /// The slot's preferences are gone. Whoever keeps files or memory per slot drops them too.
    void slotForgotten(const QString& name);

private:
    Task<std::unique_ptr<matrix::Client>> createSlot();
    /// Makes `name` active, after appending `added` if that is not null.
    Task<> save(QString name, std::shared_ptr<matrix::Client> added = nullptr);
    Task<> endSession(matrix::Client& client);
    /// Forgets the slot, whose session has ended for good, and moves on to another account if it was active.
    Task<> letGo(QString name);
    void forgetAccountLocalData(const QString& name);
    void watchSession(matrix::Client& client);

    Accounts _state;
    PreferenceStore& _preferences;
    ClientFactory& _factory;
    Clock& _clock;
    QStringList _namesHandedOut;
    QSet<QString> _revoked;
    QSet<QString> _signingOut;
    AsyncMutex _saving;
    bool _busy = false;
};

/// Start-up overrides it with the result of `restoreAccounts`.
extern const Provider<Accounts> initialAccountsProvider;
extern const Provider<AccountsController> accountsProvider;

/// Signs the active account out.
extern const Provider<std::function<Task<>()>> logoutProvider;

}  // namespace ostrel
