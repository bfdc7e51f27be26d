/*
 * Publishes the media server of the followed account and, while none is found, asks the backend
 * again through a timer. Each `follow` raises the generation, so an answer still on its way for an
 * earlier account is dropped.
 */
#include "features/call/controller/call_focus.h"

#include "core/matrix/active_client.h"
#include "features/call/controller/call_backend.h"
#include "matrix/client.h"

namespace ostrel::call {

void CallFocusWatch::follow(matrix::Client& client) {
    _retry.stop();
    set({});
    lookUp(client.name(), ++_generation);
}

Detached CallFocusWatch::lookUp(QString account, int generation) {
    const std::optional<LivekitFocus> focus = co_await _backend.focusFor(account);
    if (generation != _generation) co_return;
    set({.loading = false, .focus = focus});
    if (focus) co_return;
    // `loading` stays false through the retries, so views keep the negative answer meanwhile.
    _retry.start(kRetry, [this, account, generation] { lookUp(account, generation); });
}

const Provider<CallFocusWatch> callFocusProvider([](ProviderScope& scope) {
    auto watch = std::make_unique<CallFocusWatch>(scope.get(callBackendProvider), scope.get(clockProvider));
    scope.get(clientProvider).follow(watch.get(), [&watch = *watch](matrix::Client& client, QObject*) {
        watch.follow(client);
    });
    return watch;
});

}  // namespace ostrel::call
