#include "features/call/call_providers.h"

#include "core/matrix/accounts.h"
#include "features/call/backend/focus_directory.h"
#include "features/call/backend/matrix_call_backend.h"
#include "features/call/media/helper_call_media.h"
#include "features/call/prefs/call_prefs.h"

namespace ostrel::call {

const Provider<CallBackend> callBackendProvider([](ProviderScope& scope) {
    AccountsController& accounts = scope.get(accountsProvider);
    Clock& clock = scope.get(clockProvider);
    return std::make_unique<MatrixCallBackend>(
        [&accounts](const QString& account) { return accounts.state().find(account); },
        [&clock] { return std::make_unique<HelperCallMedia>(HelperCallMedia::Options{.clock = &clock}); },
        scope.get(focusDirectoryProvider), clock);
});

const Provider<CallController> callControllerProvider([](ProviderScope& scope) {
    return std::make_unique<CallController>(scope.get(callBackendProvider), scope.get(callPrefsProvider),
                                            scope.get(clockProvider));
});

void leaveCallBeforeExit(ProviderScope& scope) {
    if (!scope.has(callControllerProvider)) return;
    CallController& controller = scope.get(callControllerProvider);
    if (!isActive(controller.state().phase)) return;
    controller.hangUp();
    qInfo().noquote() << "Ostrel: the call ends with the quit; the server withdraws its membership";
}

}  // namespace ostrel::call
