/*
 * Answers a server's demand for the user to confirm an action with their password. Requests come
 * from the clients' interactive auth, wait their turn for the one prompt, and are then completed
 * or cancelled. Since the wait can be long, the user and the state of the request are checked
 * again after each step that suspends.
 */
#include "features/auth/uia_listener.h"

#include "core/matrix/accounts.h"
#include "core/overlays/overlays.h"
#include "features/auth/auth_strings.h"
#include "matrix/client.h"
#include "matrix/session/auth.h"
#include "matrix/session/interactive_auth.h"

namespace ostrel {

UiaListener::UiaListener(AccountsController& accounts, Overlays& overlays) : _overlays(overlays) {
    accounts.forEachClient(this, [this](matrix::Client& client) {
        connect(
            &client.interactiveAuth(), &matrix::InteractiveAuth::requested, this,
            [this, &client](const std::shared_ptr<matrix::UiaRequest>& request) { answer(client, request); });
    });
}

Detached UiaListener::answer(matrix::Client& client, std::shared_ptr<matrix::UiaRequest> request) {
    // The password is the only stage handled; for others the message names what the server wants.
    if (!request->nextStages().contains(matrix::login_type::kPassword))
        co_return request->cancel(AuthStrings().unsupportedStages(request->nextStages().join(", ")));

    // The slot may change hands while the request waits, and the password must not reach another server.
    const matrix::UserId user = client.userId();
    const auto isCurrent = [&] {
        return client.isLoggedIn() && client.userId() == user &&
               request->state() == matrix::UiaRequest::State::waitingForUser;
    };
    std::optional<QString> password;
    // The lock keeps a second dialog from opening over the first, and it is released before the
    // answer is sent. The check runs once the turn has come, so an outdated request shows no
    // dialog.
    if (const auto turn = co_await _prompt.lock(); isCurrent()) {
        const AuthStrings texts;
        password = co_await _overlays.showTextPromptDialog(
            {.title = texts.confirmTitle(),
             .message = user.toString() + "\n\n" + texts.confirmMessage(),
             .hintText = texts.password(),
             .confirmLabel = texts.confirm(),
             .allowEmpty = true,
             .obscureText = true});
    }
    // The dialog lets an empty password through, and it counts as cancelling. The last check
    // covers changes made while the dialog was open.
    if (!password || password->isEmpty() || !isCurrent())
        co_return request->cancel(AuthStrings().confirmationCancelled());
    co_await _overlays.runWithFeedback(
        this, request->complete(matrix::passwordAuth(user, *password, request->session())));
}

}  // namespace ostrel
