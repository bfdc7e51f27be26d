/*
 * Keeps a scripted homeserver on its own thread: every use of it goes through `runOnThread`, which
 * blocks the caller until the work is done.
 */
#include "support/account_server.h"

namespace ostrel::bench {

AccountServer::AccountServer(GeneratedAccount account) : _account(account) {
    _context.moveToThread(&_thread);
    _thread.start();
    runOnThread([this] {
        _server = std::make_unique<test::ScriptedHomeserver>();
        _server->on("POST", "/keys/",
                    test::script::json(Json().setAt({"one_time_key_counts", "signed_curve25519"}, 50)));
        _server->queueSync(_account.firstSync());
        _user = _server->user();
    });
}

AccountServer::~AccountServer() {
    // Comes before `quit`, since the blocking call returns only while the thread's event loop
    // runs.
    runOnThread([this] { _server.reset(); });
    _thread.quit();
    _thread.wait();
}

void AccountServer::sendMessage(int room, const QString& body) {
    runOnThread([&] { _server->queueSync(_account.nextMessage(room, body)); });
}

void AccountServer::script(const std::function<void(test::ScriptedHomeserver&)>& change) {
    runOnThread([&] { change(*_server); });
}

void AccountServer::runOnThread(const std::function<void()>& work) {
    // Called on the server's own thread, for instance from within a `script` change, this would
    // deadlock.
    QMetaObject::invokeMethod(&_context, work, Qt::BlockingQueuedConnection);
}

}  // namespace ostrel::bench
