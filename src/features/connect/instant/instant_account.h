#pragma once

#include <functional>

#include <QUrl>

#include "base/task.h"
#include "core/l10n/catalogue.h"
#include "matrix/forward.h"

namespace ostrel {

class AccountsController;
class GeneratedPasswordStore;

/// One uniformly random byte from a secure source.
using RandomByte = std::function<quint8()>;
/// The system's secure random source.
quint8 secureRandomByte();

/// Ten characters that cannot be mistaken for one another, starting with a letter.
QString generateLocalpart(const RandomByte& random);
/// 32 random bytes as unpadded base64url: 43 characters.
QString generatePassword(const RandomByte& random);

/// Where an instant account is made.
struct InstantAccountSettings {
    QString operatorServer;  ///< Its server name.
    QUrl address;            ///< Where that server is reached; its name when empty.
    QString termsPageUrl;
};

/// Registers an account with made-up name and password on the operator's server, keeps the password in the
/// secure store and makes the account the active one. `afterSignUp` runs before the account is listed.
/// Yields the new account's client.
Task<matrix::Client*> createInstantOstrelAccount(AccountsController& accounts,
                                                 GeneratedPasswordStore& passwords,
                                                 InstantAccountSettings settings,
                                                 std::function<Task<>(matrix::Client&)> afterSignUp,
                                                 RandomByte random = secureRandomByte);

/// What to tell the user about a failed `createInstantOstrelAccount`.
QString instantAccountErrorText(const std::exception_ptr& error, Strings strings);

}  // namespace ostrel
