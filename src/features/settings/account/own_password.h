#pragma once

#include <set>

#include "base/provider.h"
#include "base/task.h"
#include "features/settings/data/fetched.h"
#include "matrix/forward.h"
#include "matrix/ids.h"

namespace ostrel {

class GeneratedPasswordStore;

/// Replaces the generated password of an account that Ostrel created by one the user chose.
class OwnPasswords {
public:
    explicit OwnPasswords(GeneratedPasswordStore& store) : _store(store) {}

    /// Changes the password on the server, proving the change with the stored generated one, and then
    /// forgets the generated one. Once the server has the new password the change counts as made: a stored
    /// password that cannot be removed now is taken for gone and removed at the next question about it.
    Task<> setOwnPassword(matrix::Client& client, QString password);

    /// Whether a generated password is stored for the user, and still the account's password.
    Task<bool> hasGeneratedPassword(matrix::UserId user);

private:
    GeneratedPasswordStore& _store;
    /// Those whose stored password the server no longer takes.
    std::set<QString> _outdated;
};

extern const Provider<OwnPasswords> ownPasswordsProvider;

/// Whether a generated password is stored for a user id. It is asked once; whoever removes the password
/// asks again.
extern const KeyedProvider<QString, Fetched<bool>> hasGeneratedPasswordProvider;

}  // namespace ostrel
