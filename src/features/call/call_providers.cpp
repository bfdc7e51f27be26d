#include "features/call/call_providers.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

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
    scope.override(
        callBackendProvider,
        std::make_shared<MatrixCallBackend>(
            [&accounts](const QString& account) { return accounts.state().find(account); },
            [&clock] { return std::make_unique<HelperCallMedia>(HelperCallMedia::Options{.clock = &clock}); },
            scope.get(focusDirectoryProvider), clock));
}

void leaveCallBeforeExit(ProviderScope& scope, Duration limit) {
    if (!scope.has(callControllerProvider)) return;
    CallController& controller = scope.get(callControllerProvider);
    // Also a call that was hung up just before is still leaving.
    QEventLoop loop;
    // The loop may be gone when a leave that took too long finishes after all.
    Task<> leaving = [](CallController& controller, QPointer<QEventLoop> loop) -> Task<> {
        co_await controller.leaveForExit();
        if (loop) loop->quit();
    }(controller, &loop);
    if (leaving.isFinished()) return;
    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(limit), &loop,
                       &QEventLoop::quit);
    loop.exec();
    if (!leaving.isFinished())
        qWarning().noquote()
            << "Ostrel: the call's leave did not finish before the quit; the server withdraws it";
}

}  // namespace ostrel::call
