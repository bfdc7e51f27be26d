#pragma once

#include <functional>
#include <memory>

#include <QThread>

#include "support/generated_account.h"
#include "support/scripted_homeserver.h"

namespace ostrel::bench {

/// A homeserver whose first sync is a `GeneratedAccount`. It has a thread of its own, so that writing
/// megabytes does not count against the event loop that is being measured.
class AccountServer {
public:
    explicit AccountServer(GeneratedAccount account = GeneratedAccount());
    ~AccountServer();

    /// Whom to sign in as, and where.
    const test::RawUser& user() const { return _user; }
    int roomCount() const { return _account.roomCount(); }
    const GeneratedAccount& account() const { return _account; }

    /// The next sync brings this message.
    void sendMessage(int room, const QString& body);
    /// Runs `change` on the server's thread and waits for it, for example to add rules.
    void script(const std::function<void(test::ScriptedHomeserver&)>& change);

private:
    void runOnThread(const std::function<void()>& work);

    GeneratedAccount _account;
    test::RawUser _user;
    QThread _thread;
    QObject _context;
    std::unique_ptr<test::ScriptedHomeserver> _server;
};

}  // namespace ostrel::bench
