#pragma once

#include <QObject>
#include <QStringList>

#include "base/provider.h"
#include "base/task.h"

namespace ostrel {

class AccountsController;
class AppLockController;
class GeneratedPasswordStore;
class LockStateController;

/// The way out for a forgotten PIN: the lock goes, but only after all that it protects.
class PinReset : public QObject {
public:
    PinReset(AccountsController& accounts, GeneratedPasswordStore& passwords, AppLockController& settings,
             LockStateController& state)
        : _accounts(accounts), _passwords(passwords), _settings(settings), _state(state) {}

    /// The signed-in users who could not sign in again, because they do not know their password.
    Task<QStringList> usersWithGeneratedPassword();

    /// Signs every account out, on this device alone where its server cannot be reached, and then unlocks.
    Task<> reset();

private:
    AccountsController& _accounts;
    GeneratedPasswordStore& _passwords;
    AppLockController& _settings;
    LockStateController& _state;
};

extern const Provider<PinReset> pinResetProvider;

}  // namespace ostrel
