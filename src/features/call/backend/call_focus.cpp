/*
 * Keeps the media server of the active client at hand: follow() clears the value and starts a
 * lookup, and a lookup that finds none is repeated by timer until one does. A generation counter
 * ties lookups to the latest follow().
 */
#include "features/call/backend/call_focus.h"

#include <QPointer>

#include "core/matrix/active_client.h"
#include "features/call/backend/focus_directory.h"
#include "matrix/client.h"

namespace ostrel::call {

void CallFocusWatch::follow(matrix::Client& client) {
    _retry.stop();
    set({});
    lookUp(client, ++_generation);
}

Detached CallFocusWatch::lookUp(matrix::Client& client, int generation) {
    const std::optional<LivekitFocus> focus = co_await _directory.focusFor(client);
    // follow() ran again during the wait, so this answer is out of date.
    if (generation != _generation) co_return;
    set({.loading = false, .focus = focus});
    if (focus) co_return;
    _retry.start(kRetry, [this, client = QPointer(&client), generation] {
        if (client) lookUp(*client, generation);
    });
}

const Provider<CallFocusWatch> callFocusProvider([](ProviderScope& scope) {
    auto watch =
        std::make_unique<CallFocusWatch>(scope.get(focusDirectoryProvider), scope.get(clockProvider));
    scope.get(clientProvider).follow(watch.get(), [&watch = *watch](matrix::Client& client, QObject*) {
        watch.follow(client);
    });
    return watch;
});

}  // namespace ostrel::call
