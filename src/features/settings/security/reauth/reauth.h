#pragma once

#include <optional>

#include <QObject>

#include "base/json.h"
#include "base/provider.h"
#include "base/task.h"
#include "core/l10n/catalogue.h"
#include "matrix/forward.h"

namespace ostrel {

class GeneratedPasswordStore;
class Overlays;

/// The server wants a confirmation other than the password alone.
class UnsupportedReauthException : public Error {
public:
    UnsupportedReauthException();
};

bool supportsPasswordAuth(const matrix::MatrixError& challenge);

enum class ReauthOutcome { carriedOut, notCarriedOut };

/// Makes the sensitive server calls that the user starts, confirming them with the password where needed.
class Reauth : public QObject {
public:
    /// Makes the call with this "auth" object, or at first with none.
    using Request = std::function<Task<>(std::optional<Json> auth)>;

    Reauth(Overlays& overlays, GeneratedPasswordStore& passwords)
        : _overlays(overlays), _passwords(passwords) {}

    /// Tries without a password, then with the account's generated one, then once with a typed one. The
    /// request is not carried out if the user cancels or `screen` goes away.
    /// `message` and `title` are those of the password dialog, in the window's language.
    Task<ReauthOutcome> runWithReauth(matrix::Client& client, QPointer<const QObject> screen,
                                      std::function<QString(Strings)> message, Request request,
                                      std::function<QString(Strings)> title);

private:
    Overlays& _overlays;
    GeneratedPasswordStore& _passwords;
};

extern const Provider<Reauth> reauthProvider;

}  // namespace ostrel
