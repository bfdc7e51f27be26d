/*
 * Keeps one generated password per account in the secure store, and holds no copy itself.
 */
#include "core/matrix/generated_password_store.h"

#include "platform/secure_store.h"

namespace ostrel {
namespace {

// Reading, writing and removing must agree on this key. Changing its form would leave the stored
// passwords out of reach.
QString keyOf(const matrix::UserId& user) {
    return "ostrel.account.generatedPassword." + user.toString();
}

}  // namespace

Task<std::optional<QString>> GeneratedPasswordStore::read(const matrix::UserId& user) {
    return _secrets.read(keyOf(user));
}

Task<> GeneratedPasswordStore::write(const matrix::UserId& user, const QString& password) {
    return _secrets.write(keyOf(user), password);
}

Task<> GeneratedPasswordStore::remove(const matrix::UserId& user) {
    return _secrets.remove(keyOf(user));
}

const Provider<GeneratedPasswordStore> generatedPasswordStoreProvider([](ProviderScope& scope) {
    return std::make_unique<GeneratedPasswordStore>(scope.get(secureStoreProvider));
});

}  // namespace ostrel
