/*
 * Holds a pointer to the active account's client and renews it on the accounts' `changed` signal.
 * Services that outlive one client attach through `follow`, as the login state provider does here,
 * and are attached again on each switch.
 */
#include "core/matrix/active_client.h"

#include "core/matrix/accounts.h"

namespace ostrel {

ActiveClient::ActiveClient(AccountsController& accounts) : _client(accounts.state().active()) {
    connect(&accounts, &AccountsController::changed, this, [this, &accounts] {
        // `changed` also comes when the list alone has grown; `switched` must not follow then, or
        // every service would reattach for nothing.
        if (assign(_client, accounts.state().active())) emit switched();
    });
}

matrix::Client& ActiveClient::client() const {
    if (!_client) throw Error("No Matrix client was initialized");
    return *_client;
}

void ActiveClient::follow(QObject* owner, std::function<void(matrix::Client&, QObject*)> attach) const {
    auto reattach = [this, owner, attach = std::move(attach), context = QPointer<QObject>()]() mutable {
        // Deleting the former context cuts the connections made for the client before; without
        // this, both accounts would feed the same service.
        delete context;
        context = new QObject(owner);
        if (_client) attach(*_client, context);
    };
    reattach();
    connect(this, &ActiveClient::switched, owner, std::move(reattach));
}

const Provider<ActiveClient> clientProvider([](ProviderScope& scope) {
    return std::make_unique<ActiveClient>(scope.get(accountsProvider));
});

matrix::Client& activeClient(ProviderScope& scope) {
    return scope.get(clientProvider).client();
}

const Provider<Observable<matrix::LoginState>> loginStateProvider([](ProviderScope& scope) {
    auto state = std::make_unique<Observable<matrix::LoginState>>(matrix::LoginState::loggedOut);
    scope.get(clientProvider)
        .follow(state.get(), [&state = *state](matrix::Client& client, QObject* context) {
            QObject::connect(&client, &matrix::Client::loginStateChanged, context,
                             [&state](matrix::LoginState next) { state.set(next); });
            // The signal tells of later changes alone, so the present state is copied, or the
            // former account's would remain.
            state.set(client.loginState());
        });
    return state;
});

}  // namespace ostrel
