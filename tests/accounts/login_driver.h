/*
 * Steps for tests that go through the login form as a user does, by filling in labelled fields and
 * pressing Return. A full sign-in chooses the homeserver, submits the credentials and waits for
 * the first sync, in that order, since each step needs what the one before brought up.
 */
#pragma once

#include "core/matrix/accounts.h"
#include "core/matrix/active_client.h"
#include "core/onboarding/onboarding_state.h"
#include "core/router/router.h"
#include "matrix/sync/sync_loop.h"
#include "support/homeserver.h"
#include "window/test_app.h"

namespace ostrel::test {

inline void skipOnboarding(ProviderScope& scope) {
    scope.get(needsOnboardingProvider).markDone();
}

inline bool arrivesAt(TestApp& app, const QString& path) {
    return eventually([&] { return app.get(routerProvider).currentRoutePath() == path; });
}

inline void chooseHomeserver(TestApp& app, const QString& address) {
    app->fill("Homeserver", address);
    app->press(Qt::Key_Return);
}

inline void submitCredentials(TestApp& app, const QString& name, const QString& password) {
    app->fill("Username", name);
    app->fill("Password", password);
    app->press(Qt::Key_Return);
}

// Reaching the rooms page does not mean that the first sync is done, so both are awaited. If the
// page never comes, the failure prints what the window shows instead.
inline void waitForFirstSync(TestApp& app) {
    ASSERT_TRUE(arrivesAt(app, "/rooms")) << app->visibleNames().join(" | ").toStdString();
    ASSERT_TRUE(eventually([&] { return activeClient(app.scope()).sync().hasSynced(); }));
}

inline void signInThroughForm(TestApp& app, const RawUser& user, const QUrl& homeserver) {
    chooseHomeserver(app, homeserver.toString());
    submitCredentials(app, user.name, user.password);
    waitForFirstSync(app);
}

}  // namespace ostrel::test
