#pragma once

#include "matrix/client.h"
#include "support/homeserver.h"
#include "window/test_app.h"

namespace ostrel::test {

/// The application, past its first-run flow and signed in as a fresh user of the shared Synapse.
///
///     SignedInApp app;
///     const QString room = app.user.createRoom();
///     app.start();
///     app.openRoom(room);
class SignedInApp : public TestApp {
public:
    struct Options {
        /// Where the application connects, for example a proxy; the user's homeserver when empty.
        QUrl via;
        Preparation prepare;
    };

    SignedInApp() : SignedInApp(Options{}) {}
    explicit SignedInApp(Options options) : SignedInApp(RawUser::create(), std::move(options)) {}
    explicit SignedInApp(RawUser user) : SignedInApp(std::move(user), Options{}) {}
    SignedInApp(RawUser user, Options options);

    /// Another session of the same user, for acting behind the application's back.
    const RawUser user;

    /// Starts and, the first time, signs in and waits for the first sync. `restart` waits for no server.
    void start(const QStringList& arguments = {});
    /// Signs `other` in as a further account, which becomes the active one, and waits for its first sync.
    matrix::Client& addAccount(const RawUser& other);

    /// The active account's client.
    matrix::Client& client();
    /// Waits until the active account has joined the room.
    matrix::Room& room(const QString& id);
    /// Waits for the room, and goes to its chat.
    matrix::Room& openRoom(const QString& id);
    void go(const QString& location);

private:
    QUrl _via;
    bool _hasSignedIn = false;
};

}  // namespace ostrel::test
