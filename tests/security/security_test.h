#pragma once

#include <QRegularExpression>

#include "core/router/locations.h"
#include "matrix/crypto/crypto.h"
#include "window/signed_in_app.h"

namespace ostrel::test {

inline void openSettingsPage(SignedInApp& app, const QString& page) {
    app.go(settingsLocation(page));
}

inline matrix::Crypto& cryptoOf(SignedInApp& app) {
    return *matrix::Crypto::of(app.client());
}

/// Empty if the window shows none.
inline QString shownRecoveryKey(SignedInApp& app) {
    static const QRegularExpression kRecoveryKey(R"(^Es\w\w( \w{4}){11}$)");
    return app->visibleNames().filter(kRecoveryKey).value(0);
}

/// Goes through the set-up on the security page, and returns the recovery key as read from the screen.
inline QString setUpBackup(SignedInApp& app) {
    openSettingsPage(app, "security");
    app->click("Set up key backup");
    app->click("Create recovery key");
    app->waitFor("Done");
    const QString key = shownRecoveryKey(app);
    app->click("Done");
    app->waitUntilGone("Done");
    return key;
}

inline void restoreBackup(SignedInApp& app, const QString& key) {
    openSettingsPage(app, "security");
    app->click("Restore from recovery key");
    app->fill("Recovery key", key);
    app->click("Restore");
}

}  // namespace ostrel::test
