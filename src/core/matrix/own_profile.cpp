/*
 * Keeps the active account's profile current: it fetches on every change of client or login state,
 * and again at the first sync after an outage. Each fetch takes a number, and its answer is
 * dropped if a newer one has begun.
 */
#include "core/matrix/own_profile.h"

#include "core/matrix/active_client.h"
#include "matrix/errors.h"
#include "matrix/sync/sync_loop.h"

namespace ostrel {

OwnProfile::OwnProfile(ActiveClient& active) : _active(active) {
    active.follow(this, [this](matrix::Client& client, QObject* context) {
        connect(&client, &matrix::Client::loginStateChanged, context, [this] { restart(); });
        connect(&client.sync(), &matrix::SyncLoop::updated, context, [this] {
            if (_wasUnreachable) invalidate();
        });
        restart();
    });
}

Detached OwnProfile::invalidate() {
    const int request = ++_request;
    _wasUnreachable = false;
    const matrix::Client& client = _active.client();
    // The number has already gone up here, so signing out also discards an answer that is still on
    // its way.
    if (!client.isLoggedIn()) co_return;

    try {
        const matrix::Profile profile = co_await client.users().profile(client.userId());
        if (request == _request) set(profile);
    } catch (const std::exception&) {
        if (request == _request) _wasUnreachable = matrix::isOutage(std::current_exception());
    }
}

void OwnProfile::restart() {
    set(std::nullopt);
    invalidate();
}

const Provider<OwnProfile> ownProfileProvider([](ProviderScope& scope) {
    return std::make_unique<OwnProfile>(scope.get(clientProvider));
});

}  // namespace ostrel
