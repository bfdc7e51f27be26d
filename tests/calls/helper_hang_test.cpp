/*
 * Checks the limits on waiting for a helper that is alive but silent. The fixture freezes a
 * running helper with SIGSTOP, and the tests move a fake clock to the limits, so no real time has
 * to pass for them. The 5 s given to some checks are real time, for the event loop and the process
 * to catch up.
 */
#include <csignal>

#include "base/error.h"
#include "features/call/media/helper_call_media.h"
#include "support/await.h"
#include "support/fake_clock.h"

namespace ostrel::test {
namespace {

using call::HelperCallMedia;
using call::MediaConnection;

/// The helper stops answering (as a stopped process does) while the application waits on it.
class HungHelper : public testing::Test {
protected:
    HungHelper() {
        QObject::connect(&media, &call::CallMedia::connectionChanged, &media,
                         [this](MediaConnection connection) { connections.append(connection); });
        // An answered request proves that the helper was up before it is frozen.
        await(media.reception());
        ::kill(pid_t(media.processId()), SIGSTOP);
    }
    ~HungHelper() override {
        // A stopped process cannot react to its input closing, so it is woken first. The id is 0
        // once the helper has ended, and kill with 0 would signal the test's own process group.
        if (media.processId() > 0) ::kill(pid_t(media.processId()), SIGCONT);
    }

    FakeClock clock;
    HelperCallMedia media{{.clock = &clock}};
    QList<MediaConnection> connections;
};

TEST_F(HungHelper, aCommandIsGivenUpOnAfterItsLimitAndTheHelperEndedAsIfItHadDied) {
    Task<QList<call::AudioOutput>> outputs = media.audioOutputs();
    // One millisecond short of the limit the command must still be pending; the next one ends it.
    clock.advance(HelperCallMedia::kAnswerLimit - 1ms);
    settle();
    EXPECT_FALSE(outputs.isFinished());
    clock.advance(1ms);
    EXPECT_THROW(await(std::move(outputs)), Error);
    ASSERT_TRUE(eventually([&] { return connections.contains(MediaConnection::disconnected); }));
    EXPECT_TRUE(media.failure().contains("stopped answering"));
    EXPECT_THROW(await(media.setDeafened(true)), Error) << "nothing more is asked of it";
}

// A hang-up withdraws the membership after the media's leave, and the next call waits for both.
TEST_F(HungHelper, aLeaveWaitsOnItNoLongerThanItsLimit) {
    Task<> leaving = media.disconnect();
    clock.advance(HelperCallMedia::kDisconnectLimit);
    EXPECT_TRUE(eventually([&] { return leaving.isFinished(); }, 5s));
    EXPECT_TRUE(eventually([&] { return media.processId() == 0; }, 5s)) << "the helper was ended";
}

}  // namespace
}  // namespace ostrel::test
