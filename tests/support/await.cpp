#include "support/await.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace ostrel::test {
namespace {

/// For conditions that change without an event: a file, another process.
constexpr Duration kPollInterval = 20ms;

/// Bounds `settle` while something, such as an animation, keeps the loop busy.
constexpr int kMaxSettleTurns = 100;

/// OSTREL_TEST_PATIENCE, in seconds, makes a failing test give up sooner while one is working on it.
Duration patience() {
    const int seconds = qEnvironmentVariableIntValue("OSTREL_TEST_PATIENCE");
    return seconds > 0 ? std::chrono::seconds(seconds) : kPatience;
}

bool runOneTurn(QEventLoop::ProcessEventsFlags flags) {
    const bool busy = QAbstractEventDispatcher::instance()->processEvents(flags);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return busy;
}

}  // namespace

bool eventually(const std::function<bool()>& condition, Duration limit) {
    const QDeadlineTimer deadline(limit == kPatience ? patience() : limit);
    QTimer poll;
    poll.start(kPollInterval);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        runOneTurn(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool checkUntil(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(kPatience);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        std::ignore = eventually([] { return false; }, 2 * kPollInterval);
    }
    return true;
}

void settle() {
    for (int turn = 0; turn < kMaxSettleTurns; ++turn) runOneTurn(QEventLoop::AllEvents);
}

}  // namespace ostrel::test
