#include "features/settings/account/own_password.h"

#include <QDebug>

#include "core/matrix/generated_password_store.h"
#include "matrix/account/account.h"
#include "matrix/client.h"
#include "matrix/errors.h"
#include "matrix/session/interactive_auth.h"

namespace ostrel {

Task<> OwnPasswords::setOwnPassword(matrix::Client& client, QString password) {
    const matrix::UserId user = client.userId();
    if (user.isEmpty()) throw Error("Not signed in");
    const std::optional<QString> generated = co_await _store.read(user);
    if (!generated) throw Error("No generated password for " + user.toString());
    matrix::Account& account = client.account();
    std::optional<QString> session;
    try {
        // Servers that want a confirmation answer the first request with the session to confirm in.
        co_await account.changePassword(password, matrix::Account::OtherDevices::keep);
    } catch (const matrix::MatrixError& challenge) {
        if (!challenge.needsAuthentication()) throw;
        session = challenge.session();
    }
    if (session)
        co_await account.changePassword(password, matrix::Account::OtherDevices::keep,
                                        matrix::passwordAuth(user, *generated, *session));
    try {
        co_await _store.remove(user);
    } catch (const std::exception&) {
        // Reporting the change as failed would leave the user with a password that they believe unsaved,
        // and the stored one would go on being offered to every confirmation.
        qWarning().noquote() << "Ostrel: generated password not removed yet (" +
                                    errorMessage(std::current_exception()) + ")";
        _outdated.insert(user.toString());
    }
}

Task<bool> OwnPasswords::hasGeneratedPassword(matrix::UserId user) {
    if (!_outdated.contains(user.toString())) co_return (co_await _store.read(user)).has_value();
    try {
        co_await _store.remove(user);
        _outdated.erase(user.toString());
    } catch (const std::exception&) {
        qWarning().noquote() << "Ostrel: generated password not removed yet (" +
                                    errorMessage(std::current_exception()) + ")";
    }
    co_return false;
}

const Provider<OwnPasswords> ownPasswordsProvider([](ProviderScope& scope) {
    return std::make_unique<OwnPasswords>(scope.get(generatedPasswordStoreProvider));
});

const KeyedProvider<QString, Fetched<bool>> hasGeneratedPasswordProvider([](ProviderScope& scope,
                                                                            const QString& user) {
    OwnPasswords& passwords = scope.get(ownPasswordsProvider);
    return std::make_shared<Fetched<bool>>(
        [&passwords, user] { return passwords.hasGeneratedPassword(matrix::UserId(user)); });
});

}  // namespace ostrel
