/*
 * Brings the application to a signed-in state and gives tests its active client and rooms. The
 * first `start` runs the application and then adds the user's account; `addAccount` logs in and
 * blocks until the first sync is in. Lookups of rooms wait as well, and a wait that fails throws
 * instead of returning something half ready.
 */
#include "window/signed_in_app.h"

#include "core/matrix/accounts.h"
#include "core/matrix/active_client.h"
#include "core/onboarding/onboarding_state.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "matrix/rooms/room.h"
#include "matrix/session/auth.h"
#include "matrix/sync/sync_loop.h"

namespace ostrel::test {
namespace {

// The login call is given no address, so the homeserver has to be checked first on the same
// client. The address and user are taken by value, so they outlive each suspension.
Task<> signIn(matrix::Client& client, QUrl homeserver, RawUser user) {
    co_await client.auth().checkHomeserver(homeserver);
    co_await client.auth().loginWithPassword(user.name, user.password);
}

}  // namespace

SignedInApp::SignedInApp(RawUser user, Options options)
    : TestApp([this, prepare = std::move(options.prepare)](ProviderScope& scope) {
          if (prepare) prepare(scope);
          if (!_hasSignedIn) scope.get(needsOnboardingProvider).markDone();
      }),
      user(std::move(user)),
      _via(options.via) {}

void SignedInApp::start(const QStringList& arguments) {
    TestApp::start(arguments);
    // The flag is set before the account is added, so a sign-in that throws is not tried again by
    // a later `start`.
    if (!std::exchange(_hasSignedIn, true)) addAccount(user);
}

matrix::Client& SignedInApp::addAccount(const RawUser& other) {
    const QUrl homeserver = _via.isEmpty() ? other.homeserver : _via;
    matrix::Client& added =
        *await(get(accountsProvider)
                   .addSignedIn([&](matrix::Client& slot) { return signIn(slot, homeserver, other); },
                                [](matrix::Client&) { return nextTurn(); }));
    if (!eventually([&] { return added.sync().hasSynced(); }))
        throw std::runtime_error("The first sync did not come");
    settle();
    return added;
}

matrix::Client& SignedInApp::client() {
    return activeClient(scope());
}

matrix::Room& SignedInApp::room(const QString& id) {
    // Looks the room up afresh at each try, since it may not exist yet. An invitation is not
    // enough: the membership must be join.
    const auto find = [&] { return client().room(matrix::RoomId(id)); };
    if (!eventually([&] { return find() && find()->membership() == matrix::Membership::join; }))
        throw std::runtime_error("The room did not come");
    return *find();
}

matrix::Room& SignedInApp::openRoom(const QString& id) {
    matrix::Room& joined = room(id);
    go(roomLocation(joined.id()));
    return joined;
}

void SignedInApp::go(const QString& location) {
    get(routerProvider).go(location);
}

}  // namespace ostrel::test
