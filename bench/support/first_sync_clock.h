#pragma once

#include <atomic>
#include <chrono>

#include <QByteArray>

#include "support/account_server.h"

namespace ostrel::bench {

/// What the server sees of a first sync: when it answered it, and when the client asked for the next one,
/// which it does once the first is stored and the UI thread has taken it, before handing it on. The bench
/// adds when the window had painted the room list that the sync brought (or, timed from outside, had come
/// to rest with it).
struct FirstSyncClock {
    using Clock = std::chrono::steady_clock;

    std::atomic<Clock::rep> answered{0};
    std::atomic<Clock::rep> nextAsked{0};
    std::atomic<Clock::rep> painted{0};

    /// From the answer to the room list on screen.
    double ms() const {
        return std::chrono::duration<double, std::milli>(Clock::duration(painted - answered)).count();
    }
};

/// Has `server` answer a sync without a token with `response`, and hold every later one open, as a long
/// poll that brings nothing.
void serveFirstSync(AccountServer& server, const QByteArray& response, FirstSyncClock& times);

}  // namespace ostrel::bench
