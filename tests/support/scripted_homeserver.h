#pragma once

#include <deque>

#include <QPointer>

#include "support/homeserver.h"
#include "support/scripted_server.h"

namespace ostrel::test {

/// A homeserver that lets `user()` sign in with any password, and whose syncs say what the test has queued.
/// For what Synapse would never send, or could not be filled with in time.
class ScriptedHomeserver : public ScriptedServer {
public:
    static constexpr QLatin1StringView kUserId{"@me:example.org"};

    ScriptedHomeserver();

    RawUser user() const;
    /// The body of the next sync's answer. A waiting long poll gets it at once.
    void queueSync(QByteArray body);

private:
    void serveSync(Exchange& exchange);

    std::deque<QByteArray> _syncs;
    QPointer<Exchange> _longPoll;
};

}  // namespace ostrel::test
