/*
 * Holds the coroutines of the fakes, which record what the controller asks and then answer, wait
 * or fail as the test has set.
 */
#include "calls/fake_call.h"

#include "base/error.h"

namespace ostrel::test {

Task<> FakeCallMedia::done(QString operation) {
    // Recorded before the failure is thrown, so a test also sees the operations that failed.
    operations << operation;
    if (failWith) throw Error(*failWith);
    co_return;
}

Task<QList<call::AudioOutput>> FakeCallMedia::audioOutputs() {
    // The gate comes first, so failWith and the list are read only after the wait and can still be
    // changed during it.
    if (listGate) co_await listGate->task();
    if (failWith) throw Error(*failWith);
    co_return outputs;
}

Task<QList<call::CaptureSource>> FakeCallMedia::captureSources(bool windowsWanted) {
    if (listGate) co_await listGate->task();
    if (failWith) throw Error(*failWith);
    co_return windowsWanted ? windows : screens;
}

Task<> FakeCallSession::join(call::MediaOptions options) {
    joinedWith = options;
    co_await _joined.task();
}

Task<> FakeCallSession::leave() {
    ++leaves;
    co_return;
}

Task<std::optional<call::LivekitFocus>> FakeCallBackend::focusFor(QString) {
    if (focusGate) co_await focusGate->task();
    co_return focus;
}

std::unique_ptr<call::CallSession> FakeCallBackend::open(const call::CallRoom& room,
                                                         const call::LivekitFocus&, bool) {
    // The counter lives in a std::list, whose elements stay in place as more are added, so the
    // session's reference to it remains valid.
    auto session = std::make_unique<FakeCallSession>(room.encrypted, leaves.emplace_back(0));
    sessions << session.get();
    // Takes the session off the list when it is destroyed, so no dangling pointer stays in it.
    session->onGone = [this, gone = session.get()] { sessions.removeOne(gone); };
    if (joinAtOnce) session->finishJoin();
    return session;
}

Task<> FakeCallBackend::decline(call::CallRoom room, matrix::EventId ring) {
    declines.append({room, ring});
    if (declineFailure) throw Error(*declineFailure);
    co_return;
}

}  // namespace ostrel::test
