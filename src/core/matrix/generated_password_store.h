#pragma once

#include <optional>

#include "base/provider.h"
#include "base/task.h"
#include "matrix/ids.h"

namespace ostrel {

class SecureStore;

/// The passwords of instantly created accounts. An entry means that the user has not chosen one yet.
class GeneratedPasswordStore {
public:
    explicit GeneratedPasswordStore(SecureStore& secrets) : _secrets(secrets) {}

    Task<std::optional<QString>> read(const matrix::UserId& user);
    Task<> write(const matrix::UserId& user, const QString& password);
    Task<> remove(const matrix::UserId& user);

private:
    SecureStore& _secrets;
};

extern const Provider<GeneratedPasswordStore> generatedPasswordStoreProvider;

}  // namespace ostrel
