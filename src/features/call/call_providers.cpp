/*
 * Puts the call backend into a provider scope at the start and hangs up a running call at the
 * quit.
 */
#include "features/call/call_providers.h"

#include "core/matrix/accounts.h"
#include "features/call/backend/focus_directory.h"
#include "features/call/backend/matrix_call_backend.h"
#include "features/call/controller/call_controller.h"
#include "features/call/media/helper_call_media.h"

namespace ostrel::call {

void installCallBackend(ProviderScope& scope) {
    if (scope.has(callBackendProvider)) return;
    AccountsController& accounts = scope.get(accountsProvider);
    Clock& clock = scope.get(clockProvider);
    // The backend gets functions rather than objects: the account is looked up when it is asked
    // for, and each call of the second function makes a new media helper. Both hold references, so
    // the accounts and the clock must outlive the backend.
    scope.override(
        callBackendProvider,
        std::make_shared<MatrixCallBackend>(
            [&accounts](const QString& account) { return accounts.state().find(account); },
            [&clock] { return std::make_unique<HelperCallMedia>(HelperCallMedia::Options{.clock = &clock}); },
            scope.get(focusDirectoryProvider), clock));
}

void leaveCallBeforeExit(ProviderScope& scope) {
    if (!scope.has(callControllerProvider)) return;
    CallController& controller = scope.get(callControllerProvider);
    if (!isActive(controller.state().phase)) return;
    controller.hangUp();
    qInfo().noquote() << "Ostrel: the call ends with the quit; the server withdraws its membership";
}

}  // namespace ostrel::call
