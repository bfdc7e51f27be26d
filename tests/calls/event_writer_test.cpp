// How the helper writes its messages: news of pictures gathered per display frame, the rest at once.
#include "engine/event_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "helper_frames.h"

namespace ostrel::media {
namespace {

using namespace std::chrono_literals;

/// What a writer has sent, one entry per call of its sink.
class Sent {
public:
    // The writer may call the sink from a thread other than the test's, as when a delay runs out,
    // so each access takes the lock. The sink holds a pointer to this object, which must therefore
    // outlive the writer.
    EventWriter::Sink sink() {
        return [this](const std::string& lines) {
            const std::scoped_lock lock(_mutex);
            _writes.push_back(lines);
        };
    }
    // Returns a copy, so the test can look through it while further writes arrive.
    std::vector<std::string> writes() const {
        const std::scoped_lock lock(_mutex);
        return _writes;
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _writes;
};

using protocol::FromHelper;

// Identity and kind together name the video. The width serves the tests as a serial number that
// tells a newer picture of the same video from an older one.
FromHelper picture(const char* identity, protocol::VideoKind kind, int width) {
    FromHelper message;
    auto& frame = *message.mutable_event()->mutable_video_frame();
    frame.mutable_video()->set_identity(identity);
    frame.mutable_video()->set_kind(kind);
    frame.set_memory("/m");
    frame.set_width(width);
    return message;
}

std::string frameOf(const FromHelper& message) {
    return protocol::frame(message.SerializeAsString());
}

constexpr auto camera = protocol::VIDEO_CAMERA;
constexpr auto screen = protocol::VIDEO_SCREEN;

TEST(EventWriter, picturesWaitAndGoOutAsTheNewestOfEachVideoBeforeAnyOtherLine) {
    Sent sent;
    FromHelper participants;
    // Touching the empty message is enough to select it as the event's content, which makes this a
    // message that is not a picture.
    participants.mutable_event()->mutable_participants();
    FromHelper ended;
    ended.mutable_event()->mutable_video_ended()->mutable_video()->set_identity("@a:x:A");
    {
        // With a delay of an hour the timer plays no part, so whatever goes out was pushed by
        // another message or by the writer's end.
        EventWriter writer(sent.sink(), 1h);
        writer.write(picture("@a:x:A", camera, 1));
        writer.write(picture("@b:x:B", camera, 1));
        writer.write(picture("@a:x:A", camera, 2));
        writer.write(picture("@a:x:A", screen, 1));
        EXPECT_TRUE(sent.writes().empty()) << "news of pictures waits";
        writer.write(participants);
        ASSERT_EQ(sent.writes().size(), 2u) << "another line goes out at once, after what waited";
        const std::string waited = sent.writes()[0];
        // The sizes add up to exactly three frames, so nothing else is in the write. Together with
        // the searches below this fixes the content but leaves the order of the videos open.
        EXPECT_EQ(waited.size(), frameOf(picture("@a:x:A", camera, 2)).size() +
                                     frameOf(picture("@a:x:A", screen, 1)).size() +
                                     frameOf(picture("@b:x:B", camera, 1)).size());
        EXPECT_NE(waited.find(frameOf(picture("@a:x:A", camera, 2))), std::string::npos);
        EXPECT_EQ(waited.find(frameOf(picture("@a:x:A", camera, 1))), std::string::npos)
            << "an older picture of the same video is not told of";
        EXPECT_NE(waited.find(frameOf(picture("@a:x:A", screen, 1))), std::string::npos);
        EXPECT_NE(waited.find(frameOf(picture("@b:x:B", camera, 1))), std::string::npos);
        EXPECT_EQ(sent.writes()[1], frameOf(participants));

        writer.write(picture("@a:x:A", camera, 3));
        writer.write(ended);
        ASSERT_EQ(sent.writes().size(), 4u);
        EXPECT_EQ(sent.writes()[2], frameOf(picture("@a:x:A", camera, 3)))
            << "the last picture comes before the end of its video";
        EXPECT_EQ(sent.writes()[3], frameOf(ended));
        // Nothing follows this picture, so only the writer's destructor at the end of the block
        // can send it.
        writer.write(picture("@b:x:B", camera, 2));
    }
    ASSERT_EQ(sent.writes().size(), 5u) << "what waits goes out as the writer ends";
    EXPECT_EQ(sent.writes()[4], frameOf(picture("@b:x:B", camera, 2)));
}

TEST(EventWriter, picturesGoOutByThemselvesAfterTheirDelay) {
    Sent sent;
    EventWriter writer(sent.sink(), 5ms);
    std::string expected;
    // The second round shows that the delay starts anew after a first batch has gone out.
    for (int round = 1; round <= 2; ++round) {
        writer.write(picture("@a:x:A", camera, round));
        writer.write(picture("@b:x:B", camera, round));
        expected += frameOf(picture("@a:x:A", camera, round)) + frameOf(picture("@b:x:B", camera, round));
        // The two pictures may leave in one write or in two, depending on when the delay runs out,
        // so only the joined text is compared.
        const auto all = [&] {
            std::string joined;
            for (const auto& lines : sent.writes()) joined += lines;
            return joined;
        };
        // The 10 seconds are just the limit for a failing run; the loop ends as soon as the text
        // matches.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (all() != expected && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        EXPECT_EQ(all(), expected) << "round " << round;
    }
}

}  // namespace
}  // namespace ostrel::media
