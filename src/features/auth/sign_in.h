#pragma once

#include <QStringList>
#include <QUrl>

#include "base/task.h"
#include "core/l10n/catalogue.h"
#include "matrix/forward.h"

namespace ostrel {

class AccountsController;

class AddressError : public Error {
public:
    AddressError() : Error("Not a server address") {}
};

/// Something answered at the address, but it does not speak Matrix.
class NotAHomeserverError : public Error {
public:
    NotAHomeserverError() : Error("Not a Matrix homeserver") {}
};

/// A homeserver that has been found and checked.
struct HomeserverInfo {
    QUrl baseUrl;
    QStringList loginTypes;

    bool supportsPassword() const;
    bool supportsSso() const;
};

/// Scheme, host and port of what a person typed; HTTPS unless it says otherwise. Throws `AddressError`.
QUrl normaliseHomeserver(const QString& text);

/// Checks the server that `text` names, and makes it the homeserver of `client`.
Task<HomeserverInfo> probeHomeserver(matrix::Client& client, QString text);

/// Creates the account and signs in, unless the server wants more proof than none.
Task<> registerWithDummyAuth(matrix::Client& client, QString username, QString password);

/// Signs in with the token that single sign-on brings back, and ties the slot to the user.
Task<> completeSsoLogin(matrix::Client& client, Task<QString> loginToken, AccountsController& accounts);

/// Notes in the account's data that its user has just accepted the terms. A failure is only logged.
Task<> recordTermsAcceptance(matrix::Client& client, QString termsPageUrl);

/// What to tell the user about a failed check or sign-in.
QString describeSignInFailure(const std::exception& failure, Strings strings);
QString describeRegistrationFailure(const std::exception& failure, Strings strings);

}  // namespace ostrel
