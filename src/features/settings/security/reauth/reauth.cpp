/*
 * Sends a request that the server may want confirmed, and repeats it with a password when asked
 * to. The session from the server's challenge is carried into each repeat. The screen is checked
 * again after waits, because it may be gone by the time a reply arrives.
 */
#include "features/settings/security/reauth/reauth.h"

#include "core/matrix/generated_password_store.h"
#include "core/overlays/overlays.h"
#include "features/settings/security/reauth/password_reauth_controller.h"
#include "matrix/client.h"
#include "matrix/errors.h"
#include "matrix/session/auth.h"
#include "matrix/session/interactive_auth.h"
#include "views/settings.h"

namespace ostrel {

using matrix::MatrixError;

const Provider<Reauth> reauthProvider([](ProviderScope& scope) {
    return std::make_unique<Reauth>(scope.get(overlaysProvider), scope.get(generatedPasswordStoreProvider));
});

UnsupportedReauthException::UnsupportedReauthException()
    : Error(
          "This server needs a verification step Ostrel cannot show yet. Please finish it in Element or on "
          "the web.") {}

bool supportsPasswordAuth(const MatrixError& challenge) {
    const QList<QStringList> flows = challenge.flows();
    // A flow must consist of the password step alone. Flows of [password] and [email, password]
    // pass because of the first; a single flow [password, terms] does not. A challenge that lists
    // no flows is taken as accepting a password.
    return flows.isEmpty() || flows.contains(QStringList{matrix::login_type::kPassword});
}

Task<ReauthOutcome> Reauth::runWithReauth(matrix::Client& client, QPointer<const QObject> screen,
                                          std::function<QString(Strings)> message, Request request,
                                          std::function<QString(Strings)> title) {
    using enum ReauthOutcome;
    // Copied out of the error because the rest runs after the handler: C++ does not allow
    // `co_await` inside a `catch` block.
    QString session;
    try {
        co_await request(std::nullopt);
        co_return carriedOut;
    } catch (const MatrixError& error) {
        if (!error.needsAuthentication()) throw;
        if (!supportsPasswordAuth(error)) throw UnsupportedReauthException();
        if (client.userId().isEmpty()) throw;
        session = error.session();
    }
    // `QPointer` turns null when the screen is destroyed, which can happen during the wait above.
    if (!screen) co_return notCarriedOut;

    const matrix::UserId user = client.userId();
    try {
        if (const auto generated = co_await _passwords.read(user)) {
            co_await request(matrix::passwordAuth(user, *generated, session));
            co_return carriedOut;
        }
    } catch (const MatrixError& error) {
        // Only a rejected password leads on to the dialog; any other error goes to the caller.
        if (error.code() != "M_FORBIDDEN") throw;
    }
    if (!screen) co_return notCarriedOut;

    const auto dialog = std::make_shared<PasswordReauthController>(title, message, user.toString());
    co_await _overlays.showDialog(View(views::settings::PasswordReauthDialog, dialog));
    if (dialog->password().isEmpty()) co_return notCarriedOut;
    // Outside any `try`, so a wrong typed password reaches the caller as an error and is not asked
    // for again.
    co_await request(matrix::passwordAuth(user, dialog->password(), session));
    co_return carriedOut;
}

}  // namespace ostrel
