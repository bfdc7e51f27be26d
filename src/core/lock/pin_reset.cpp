#include "core/lock/pin_reset.h"

#include "core/lock/app_lock.h"
#include "core/lock/lock_state.h"
#include "core/matrix/accounts.h"
#include "core/matrix/generated_password_store.h"
#include "matrix/client.h"

namespace ostrel {

const Provider<PinReset> pinResetProvider([](ProviderScope& scope) {
    return std::make_unique<PinReset>(scope.get(accountsProvider), scope.get(generatedPasswordStoreProvider),
                                      scope.get(appLockProvider), scope.get(lockStateProvider));
});

Task<QStringList> PinReset::usersWithGeneratedPassword() {
    QStringList users;
    for (const auto clients = _accounts.state().clients; const auto& client : clients) {
        const matrix::UserId user = client->userId();
        try {
            if (!user.isEmpty() && co_await _passwords.read(user)) users.append(user.toString());
        } catch (const std::exception&) {
            // A keyring that does not answer must not block the only way back in.
        }
    }
    co_return users;
}

Task<> PinReset::reset() {
    co_await _accounts.logoutAll();
    // Also if the old verifier cannot be deleted: the lock is off by then, and nothing is left behind it.
    const Finally unlock(this, [this] {
        if (!_settings.settings().enabled) _state.release();
    });
    co_await _settings.disable();
}

}  // namespace ostrel
