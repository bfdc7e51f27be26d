#pragma once

#include <functional>
#include <memory>

#include <QObject>

#include "base/observable.h"
#include "base/provider.h"
#include "matrix/client.h"

namespace ostrel {

class AccountsController;

/// The client of the active account. Screens are rebuilt on a switch, so their controllers just take the
/// `matrix::Client&`; this is for the services that outlive one.
class ActiveClient : public QObject {
    Q_OBJECT

public:
    explicit ActiveClient(AccountsController& accounts);

    /// Throws until the accounts have been restored.
    matrix::Client& client() const;

    /// Calls `attach` now and after each switch, for as long as `owner` lives. Connections that it makes with
    /// `context` as their receiver end at the next switch.
    void follow(QObject* owner, std::function<void(matrix::Client& client, QObject* context)> attach) const;

signals:
    void switched();

private:
    matrix::Client* _client;
};

extern const Provider<ActiveClient> clientProvider;

/// For the factories of screens: the client that is active now.
matrix::Client& activeClient(ProviderScope& scope);

/// The login state of whichever client is active.
extern const Provider<Observable<matrix::LoginState>> loginStateProvider;

}  // namespace ostrel
