// What the application and the media helper say to each other: every event has a handler, frames are bounded
// on both sides, thumbnails come as PNG, and the helper is ended without waiting for it.
#include <csignal>
#include <sstream>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

#include "calls/console_lines.h"
#include "engine/frame_reader.h"
#include "engine/png.h"
#include "features/call/media/helper_call_media.h"
#include "helper_frames.h"
#include "helper_protocol.pb.h"
#include "support/await.h"

namespace ostrel::test {
namespace {

using namespace std::chrono_literals;
using call::HelperCallMedia;
using call::MediaConnection;
namespace protocol = media::protocol;

/// The cases of the `oneof` of `message`, by field number and name, as the schema declares them.
std::map<int, QString> declaredCases(const QString& message) {
    // Read from the source tree when the test runs. If it cannot be opened, the empty map fails
    // the size check of the caller.
    QFile schema(OSTREL_SOURCE_DIR "/media_helper/protocol/helper_protocol.proto");
    if (!schema.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(schema.readAll());
    // Takes the text between the braces of a oneof that opens the message, up to the first closing
    // brace.
    const QRegularExpression block("message " + message + R"( \{\s*oneof \w+ \{([^}]*)\})");
    const QString cases = block.match(text).captured(1);
    std::map<int, QString> declared;
    // Expects one field to a line. With the multiline option ^ matches at each line start, so a
    // line such as "Failed failed = 3;" gives 3 and "failed".
    static const QRegularExpression field(R"(^\s*\w+\s+(\w+)\s*=\s*(\d+);)",
                                          QRegularExpression::MultilineOption);
    for (auto match = field.globalMatch(cases); match.hasNext();) {
        const auto found = match.next();
        declared[found.captured(2).toInt()] = found.captured(1);
    }
    return declared;
}

TEST(HelperProtocol, everyEventThatTheHelperCanSendHasAHandler) {
    const auto events = declaredCases("Event");
    // Without a lower bound, a schema that was not found would leave the loop empty and the test
    // passing.
    ASSERT_GE(events.size(), 10u) << "the schema's events were not found";
    for (const auto& [number, name] : events) {
        // An event of that case, as it comes over the pipe: the field's tag and an empty message.
        const std::string wire{char(number << 3 | 2), '\0'};
        // Type 2 marks a length-delimited field: field 3 has the tag 3 << 3 | 2 = 26, then comes
        // the length 0. A tag fits one byte up to field 15, which gives 122; from 16 on it takes
        // two.
        protocol::Event event;
        ASSERT_TRUE(event.ParseFromString(wire));
        EXPECT_EQ(int(event.event_case()), number)
            << name.toStdString() << " is not what the code was made from";
        EXPECT_NE(HelperCallMedia::handlerOf(number), nullptr) << "nothing takes " << name.toStdString();
    }
    // Protobuf reports 0 for a oneof in which nothing is set, so no handler may answer to it.
    EXPECT_EQ(HelperCallMedia::handlerOf(0), nullptr);
}

TEST(HelperProtocol, theHelperReadsFramesAndRefusesOneBeyondItsBoundBeforeReadingIt) {
    struct Case {
        const char* what;
        std::string input;
        std::vector<std::string> taken;
        std::optional<std::string> refusal;
    };
    // 256 << 20 is 268435456, announced with a few bytes behind it. A reader that tried to take
    // the whole frame would run out of input, which counts as a plain end, so the refusal can only
    // come from the header.
    const std::string huge = protocol::frameHeader(256U << 20) + "some of it";
    // A cut frame, with 9 bytes announced and 3 present, is dropped without a refusal: the other
    // side has simply gone.
    const Case cases[] = {
        {"two frames",
         protocol::frame("one") + protocol::frame("") + protocol::frame("three"),
         {"one", "", "three"},
         std::nullopt},
        {"input that ends inside a frame",
         protocol::frame("one") + protocol::frameHeader(9) + "cut",
         {"one"},
         std::nullopt},
        {"a frame beyond the bound",
         protocol::frame("one") + huge,
         {"one"},
         "a message of 268435456 bytes is longer than the 1048576 that the helper takes"},
        {"a message that its reader refuses",
         protocol::frame("bad") + protocol::frame("after"),
         {},
         "unreadable"},
    };
    for (const Case& test : cases) {
        std::istringstream input(test.input);
        std::vector<std::string> taken;
        const auto refusal =
            media::readFrames(input, protocol::kLongestCommand, [&](const std::string& message) {
                // Text returned from here stops the reading and becomes the refusal. It returns
                // before the message is stored, so "bad" is not among those taken, and "after" is
                // not reached.
                if (message == "bad") return std::string("unreadable");
                taken.push_back(message);
                return std::string();
            });
        EXPECT_EQ(taken, test.taken) << test.what;
        EXPECT_EQ(refusal, test.refusal) << test.what;
    }
}

// The shell prints FF FF FF 7F, which is 2147483647 with the low byte first. It then sleeps with
// the pipe still open, so the end of the process cannot be what brings the disconnection about.
TEST(HelperProtocol, aHelperThatSendsAFrameBeyondTheBoundIsEndedAndTheMediaWithIt) {
    // 0x7fffffff bytes announced, then nothing: the application must neither wait for nor buffer them.
    HelperCallMedia media(
        {.program = "/bin/sh", .arguments = {"-c", R"(printf '\377\377\377\177'; exec sleep 60)"}});
    QList<MediaConnection> connections;
    QObject::connect(&media, &HelperCallMedia::connectionChanged,
                     [&](MediaConnection connection) { connections << connection; });
    auto outputs = media.audioOutputs();
    // Polled before it is awaited, so a command that hangs fails here instead of blocking the
    // test.
    ASSERT_TRUE(eventually([&] { return outputs.isFinished(); }));
    EXPECT_THROW(await(std::move(outputs)), Error);
    EXPECT_EQ(media.failure(), "The call's media sent a message of 2147483647 bytes, more than it may");
    // The whole list is compared: refusing the frame and ending the process must together announce
    // one disconnection.
    EXPECT_EQ(connections, QList{MediaConnection::disconnected});
}

TEST(HelperProtocol, theHelperRefusesACommandBeyondItsBoundAndEnds) {
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Started without HelperCallMedia, which would not let such a header out, so the test can
    // write and read the raw bytes. Errors are forwarded, and standard output is left to the
    // protocol.
    helper.start(HelperCallMedia::besideApplication());
    ASSERT_TRUE(helper.waitForStarted());
    // As a stray length would: the helper once read a line of that size, and took 1.5 GB.
    helper.write(QByteArray::fromStdString(protocol::frameHeader(256U << 20)));
    // The test does not close the helper's input before this, so the helper has to end by its own
    // decision.
    ASSERT_TRUE(helper.waitForFinished(10'000));
    EXPECT_EQ(helper.exitCode(), 1);
    const QByteArray output = helper.readAllStandardOutput();
    // The length can be read only if a whole header is there. The comparison after it then
    // requires exactly one frame, with nothing before or behind it.
    ASSERT_GE(output.size(), qsizetype(protocol::kFrameHeaderSize));
    const std::uint32_t length = protocol::frameLength(output.constData());
    ASSERT_EQ(output.size(), qsizetype(protocol::kFrameHeaderSize + length));
    protocol::FromHelper message;
    ASSERT_TRUE(message.ParseFromArray(output.constData() + protocol::kFrameHeaderSize, int(length)));
    EXPECT_EQ(message.event().failed().error(),
              "a message of 268435456 bytes is longer than the 1048576 that the helper takes");
}

TEST(HelperProtocol, theApplicationSendsNoCommandBeyondTheHelpersBound) {
    HelperCallMedia media({});
    // The token alone is as long as the bound, so with the other fields the command must exceed
    // it. It is refused on this side, and no server is needed at the address.
    auto connecting =
        media.connect(false, {}, QString(qsizetype(protocol::kLongestCommand), u'x'), QUrl("ws://localhost"));
    ASSERT_TRUE(eventually([&] { return connecting.isFinished(); }));
    EXPECT_THROW(await(std::move(connecting)), Error);
    // The refusal concerns this one command; a failure text would mean that the media as a whole
    // had ended.
    EXPECT_TRUE(media.failure().isEmpty()) << "the helper goes on";
}

TEST(HelperProtocol, aThumbnailIsAPngThatShowsThePicture) {
    // Red follows x and green follows y, so a shifted or swapped row shows up in the colours. Red
    // wraps at 256: x = 299 gives 43, hence the mask in the comparison below.
    media::devices::Picture picture{.width = 300, .height = 200};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x)
            picture.rgba.insert(picture.rgba.end(), {std::uint8_t(x), std::uint8_t(y), 200, 255});
    }
    const std::string png = media::pngOf(picture);
    const QImage image = QImage::fromData(QByteArray::fromStdString(png), "PNG");
    // The pixels come to 300 * 200 * 4 = 240000 bytes, while a stored deflate block holds at most
    // 65535, so the encoder has to chain several. The far corner checks the last of them.
    ASSERT_EQ(image.size(), QSize(300, 200)) << "more than one stored block of deflate";
    for (const QPoint point : {QPoint(0, 0), QPoint(299, 0), QPoint(17, 133), QPoint(299, 199)})
        EXPECT_EQ(image.pixel(point), qRgb(point.x() & 0xff, point.y(), 200));
    // A picture without pixels gives no data instead of a broken PNG.
    EXPECT_TRUE(media::pngOf({}).empty());
}

TEST(HelperProtocol, aHelperThatDoesNotEndIsLeftWithoutWaitingAndKilledAfterItsLimit) {
    qint64 process = 0;
    QElapsedTimer elapsed;
    {
        // Closing its input does not end it.
        HelperCallMedia media({.program = "/bin/sh", .arguments = {"-c", "exec sleep 60"}});
        // The process must exist before the media is destroyed. Because of exec, its id is that of
        // the sleep itself and not of a shell around it.
        ASSERT_TRUE(eventually([&] { return media.processId() > 0; }));
        process = media.processId();
        elapsed.start();
    }
    EXPECT_LT(elapsed.elapsed(), 100) << "the destructor waited";
    // Signal 0 sends nothing and only tells whether the process exists.
    EXPECT_EQ(::kill(pid_t(process), 0), 0) << "not killed at once";
    // A killed process that nobody has waited for still counts as existing, so this also checks
    // that it is reaped after the media object is gone.
    ASSERT_TRUE(eventually([&] { return ::kill(pid_t(process), 0) != 0; }, HelperCallMedia::kEndLimit + 5s));
    EXPECT_GE(elapsed.elapsed(), 2500) << "killed before its limit";
}

// A device that did not open, at the join or later, is told on the console by its name; the call goes on.
TEST(HelperProtocol, aDeviceThatDidNotOpenIsToldOnTheConsoleByItsName) {
    struct Case {
        protocol::Device device;
        bool atJoin;
        const char* line;
    };
    const Case cases[] = {
        {protocol::DEVICE_CAMERA, false, "Ostrel: camera unavailable ("},
        {protocol::DEVICE_MICROPHONE, false, "Ostrel: microphone unavailable ("},
        {protocol::DEVICE_CAMERA, true, "Ostrel: camera unavailable ("},
        {protocol::DEVICE_MICROPHONE, true, "Ostrel: microphone unavailable ("},
    };
    int number = 0;
    for (const Case& test : cases) {
        // Each case's own error, so that no earlier case's line counts.
        const std::string error = "device busy " + std::to_string(++number);
        protocol::FromHelper message;
        protocol::Event& event = *message.mutable_event();
        // The two moments use different events, publish_failed at the join and device_unavailable
        // later, and both must lead to the same line.
        if (test.atJoin) {
            event.mutable_publish_failed()->set_device(test.device);
            event.mutable_publish_failed()->set_error(error);
        } else {
            event.mutable_device_unavailable()->set_device(test.device);
            event.mutable_device_unavailable()->set_error(error);
        }
        // The prepared frame lies in a file that the shell copies to its output as if it were the
        // helper. With -c, the argument after the script becomes $0, so the path needs no quoting
        // of its own. Closing the file writes it out before the shell reads it.
        QTemporaryFile said;
        ASSERT_TRUE(said.open());
        said.write(QByteArray::fromStdString(protocol::frame(message.SerializeAsString())));
        said.close();

        // Set up before the media starts, so that a line told at once is not missed.
        const ConsoleLines console;
        HelperCallMedia media(
            {.program = "/bin/sh", .arguments = {"-c", R"(cat "$0"; exec sleep 60)", said.fileName()}});
        EXPECT_TRUE(eventually([&] {
            return console.told(QString::fromLatin1(test.line), QString::fromStdString(error));
        })) << test.line
            << (test.atJoin ? " at the join" : " later");
        // The sleep keeps the pipe open, so a failure here could not be blamed on the helper
        // having ended.
        EXPECT_TRUE(media.failure().isEmpty());
        // Not left to its limit, which would keep the test's output open for a minute.
        ::kill(pid_t(media.processId()), SIGKILL);
    }
}

}  // namespace
}  // namespace ostrel::test
