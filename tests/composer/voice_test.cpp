/*
 * Tests voice messages from the container bytes up to the composer on screen. The lowest tests
 * feed WebM bytes to the Ogg writer and judge the result by ffmpeg's decoding or a small page
 * parser. The session tests drive a recorder with a fake clock and a computed tone, and hold each
 * send open until the test settles it. The composer tests run an app with an encrypted chat, in
 * real time, against either the computed tone or a private PulseAudio server. A known pitch ties
 * the layers together: what comes out at the end must still count as 440 Hz.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>

#include "composer/encrypted_chat.h"
#include "core/l10n/locale_controller.h"
#include "core/media/media_player.h"
#include "core/overlays/overlays.h"
#include "core/router/locations.h"
#include "core/theme/theme_controller.h"
#include "features/chat/base/chat_controller.h"
#include "features/chat/voice/ogg_opus.h"
#include "features/chat/voice/voice_content.h"
#include "features/chat/voice/voice_session.h"
#include "features/chat/voice/voice_strings.h"
#include "features/chat/voice/webm_to_ogg.h"
#include "matrix/rooms/room.h"
#include "platform/microphone.h"
#include "support/fake_clock.h"
#include "support/printers.h"

namespace ostrel::test {
namespace {

// Expected lengths are written as milliseconds times this. They fit the decoded sound because
// decode() asks ffmpeg neither to resample nor to mix channels.
constexpr int kSamplesPerMs = MicrophoneStream::kSampleRateHz / 1000;
constexpr int kToneHz = 440;

/// What ffmpeg writes for `input`. Any complaint of it is thrown.
QByteArray ffmpeg(const QString& arguments, const QByteArray& input = {}) {
    // The arguments are split at single spaces, so none may itself contain a space. The final "-"
    // sends the result to standard output.
    QProcess process;
    process.start("ffmpeg", ("-v warning " + arguments + " -").split(u' '));
    process.write(input);
    // Without the end of input, ffmpeg would go on waiting for more, and the unlimited wait below
    // would not return.
    process.closeWriteChannel();
    const bool hasEnded = process.waitForFinished(-1);
    const QByteArray complaints = process.readAllStandardError();
    if (!hasEnded || process.exitCode() != 0 || !complaints.isEmpty())
        throw std::runtime_error("ffmpeg: " + complaints.toStdString());
    return process.readAllStandardOutput();
}

QList<qint16> decode(const QString& format, const QByteArray& file) {
    const QByteArray bytes = ffmpeg("-f " + format + " -i - -f s16le", file);
    const auto* samples = reinterpret_cast<const qint16*>(bytes.constData());
    // Copies the samples, since the pointer is only good while `bytes` lives. Two bytes make one
    // sample.
    return {samples, samples + bytes.size() / 2};
}

/// Of the half second in the middle.
int pitchHz(const QList<qint16>& samples) {
    // Starts 250 ms before the centre, which keeps the codec's start and the padding at the end
    // out of the count. The sound must last at least half a second.
    const QList<qint16> middle = samples.mid(samples.size() / 2 - 250 * kSamplesPerMs, 500 * kSamplesPerMs);
    int crossings = 0;
    // A tone crosses zero twice a period. In half a second, 440 Hz has 220 periods and so 440
    // crossings: the count is the pitch in Hz without any scaling.
    for (qsizetype i = 1; i < middle.size(); ++i) crossings += (middle[i - 1] < 0) != (middle[i] < 0);
    return crossings;
}

/// Hears a tone at half of full scale, at the pace of a clock.
class ToneMicrophone : public Microphone {
public:
    explicit ToneMicrophone(Clock& clock) : _clock(clock) {}

    Task<std::shared_ptr<MicrophoneStream>> open() override {
        const Completer<std::shared_ptr<MicrophoneStream>> opening;
        const auto opened = std::make_shared<Stream>(_clock);
        // Held weakly, so that `stream.expired()` tells a test whether the code under test has let
        // go of the microphone.
        stream = opened;
        // The task is already settled when it is returned. A set `failure` makes each later open
        // fail until it is reset to null.
        failure ? opening.fail(failure) : opening.complete(opened);
        return opening.task();
    }

    std::exception_ptr failure;
    std::weak_ptr<MicrophoneStream> stream;

private:
    struct Stream : MicrophoneStream {
        explicit Stream(Clock& clock) : clock(clock) {}

        // Returns what has sounded since the last call, up to the clock's present time. A jump of
        // 1 s yields 1000 ms of samples at once, and a second call at the same time yields none.
        // The sine is computed from the running index, so the pieces join without a step.
        QList<qint16> takeSamples() override {
            QList<qint16> samples;
            for (const qint64 end = clock.elapsed().count() * kSamplesPerMs; next < end; ++next)
                samples.append(qint16(16'384 * std::sin(2 * M_PI * kToneHz * next / kSampleRateHz)));
            return samples;
        }

        Clock& clock;
        // Starts at the time of opening, so nothing from before it is heard.
        qint64 next = clock.elapsed().count() * kSamplesPerMs;
    };

    Clock& _clock;
};

/// A sound server of the test's own, whose only input hears a tone.
class VirtualMicrophone {
public:
    VirtualMicrophone() {
        const QString socket = _folder.filePath("socket");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Keeps the server's state and settings in the temporary folder, away from those of the
        // user running the tests.
        for (const QString& name : QStringList{"HOME", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
            environment.insert(name, _folder.path());
        _server.setProcessEnvironment(environment);
        // The tone plays into a null sink, and the monitor of that sink is offered again as an
        // input named "microphone".
        _server.start("pulseaudio", {"-n", "--exit-idle-time=60", "--disable-shm", "--realtime=no",
                                     "--load=module-null-sink sink_name=room rate=48000 norewinds=1",
                                     "--load=module-sine sink=room frequency=" + QString::number(kToneHz),
                                     "--load=module-remap-source master=room.monitor source_name=microphone",
                                     "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket});
        // The socket appears once the server can be reached, so no client is pointed at it
        // earlier.
        if (!eventually([&] { return QFile::exists(socket); }))
            throw std::runtime_error("PulseAudio did not start");
        // Holds for the whole process, so this object must exist before the app opens its audio
        // and must outlive that use.
        qputenv("PULSE_SERVER", "unix:" + socket.toUtf8());
    }
    ~VirtualMicrophone() {
        qunsetenv("PULSE_SERVER");
        _server.kill();
        _server.waitForFinished();
    }

private:
    // Declared before the server so that it is removed after it: members are destroyed in reverse
    // order.
    QTemporaryDir _folder;
    QProcess _server;
};

QByteArray sampleWebm() {
    return ffmpeg("-f lavfi -i sine=d=3 -c:a libopus -b:a 16k -f webm");
}

// Empty when the file is accepted. Any other kind of exception passes through and fails the
// calling test.
QString refusalOf(const QByteArray& webm) {
    try {
        webmOpusToOgg(webm);
    } catch (const AudioFormatError& error) {
        return error.message();
    }
    return {};
}

TEST(WebmToOgg, DecodesToTheSameSound) {
    const QByteArray webm = sampleWebm();
    const QList<qint16> original = decode("webm", webm);
    const QList<qint16> rewritten = decode("ogg", webmOpusToOgg(webm));
    // The tolerance is one 20 ms Opus frame.
    ASSERT_NEAR(original.size(), 3000 * kSamplesPerMs, 20 * kSamplesPerMs);
    // The padding of the last packet is kept.
    EXPECT_NEAR(rewritten.size(), original.size(), 20 * kSamplesPerMs);
    // Exact equality is possible because the packets are moved to the new container without being
    // encoded again. A result shorter than the original would fail here too.
    EXPECT_TRUE(rewritten.mid(0, original.size()) == original);
}

TEST(WebmToOgg, NamesWhatIsWrong) {
    const QByteArray track = "ae ff d78101 8686415f4f505553";
    // The two long cases surround the largest packet that fits one Ogg page. A page has 255
    // segments of up to 255 bytes, and a packet ends with a segment below 255. So 254 × 255 + 254
    // = 65,024 bytes fit, while 65,025 would need a 256th segment. Each byte takes two hex digits,
    // hence the doubled lengths.
    const std::pair<QByteArray, QString> cases[] = {
        {"", "No Opus audio in this WebM"},
        {"00", "Invalid EBML variable-length integer"},
        {"08 00000000", "Invalid EBML ID"},
        {"ec 01fffffffffffffe", "Truncated WebM"},
        {"ec ff", "Unknown element size"},
        {"1a45dfa3 86 4282 83 617669", "Not WebM: avi"},
        {"a385 81000000 08", "No Opus track"},
        {track + "a383 810000", "Truncated block"},
        {track + "a380", "Truncated WebM"},
        {track + "a382 0000", "Invalid EBML variable-length integer"},
        {track + "a385 81000002 08", "Laced blocks are not supported"},
        {track + "a320fe05 81000000" + QByteArray(2 * 65'025, '0'), "Opus packet too large"},
        {track + "a320fe04 81000000" + QByteArray(2 * 65'024, '0'), ""},
        {track + "a385 82000002 08 a385 81000000 08 a385 8100", ""},
    };
    // An empty refusal means the file must be accepted, as in the last case, whose final block is
    // cut short after a good one.
    for (const auto& [hex, refusal] : cases)
        EXPECT_EQ(refusalOf(QByteArray::fromHex(hex)), refusal) << hex.left(60).constData();
}

struct OggPage {
    int type = 0;
    quint64 granule = 0;
    QList<QByteArray> packets;
};

// Splits whole pages into packets and stops at the first bytes that are not a page. Checksums are
// not compared. The packet buffer starts empty on each page, so a packet running over two pages
// would not be joined.
QList<OggPage> pagesOf(QByteArrayView ogg) {
    QList<OggPage> pages;
    while (ogg.size() >= 27 && ogg.startsWith("OggS")) {
        OggPage& page = pages.emplaceBack(
            OggPage{.type = quint8(ogg[5]), .granule = qFromLittleEndian<quint64>(ogg.data() + 6)});
        // The header has 27 bytes, the last being the number of segments. Their lengths follow,
        // one byte each, and then the data.
        const int segments = quint8(ogg[26]);
        qsizetype position = 27 + segments;
        QByteArray packet;
        for (int i = 0; i < segments; ++i) {
            const int length = quint8(ogg[27 + i]);
            packet += ogg.sliced(position, length).toByteArray();
            position += length;
            // A length of 255 means that the packet goes on. One of 600 bytes is stored as 255,
            // 255 and 90.
            if (length < 255) page.packets.append(std::exchange(packet, {}));
        }
        ogg = ogg.sliced(position);
    }
    return pages;
}

TEST(WebmToOgg, FillsPagesUpToFiftyPacketsOr255Segments) {
    // Type 2 marks the first page and 4 the last. The head and the tags take a page each, so sound
    // starts on the third. A packet of 30,000 bytes needs 118 segments: two take 236, and a third
    // would pass 255 and opens a new page.
    const struct {
        int count;
        qsizetype size;
        QList<int> types;
        QList<int> packetsPerPage;
    } cases[] = {
        {1, 100, {2, 0, 4}, {1, 1, 1}},
        {51, 100, {2, 0, 0, 4}, {1, 1, 50, 1}},
        {3, 30'000, {2, 0, 0, 4}, {1, 1, 2, 1}},
    };
    for (const auto& [count, size, types, packetsPerPage] : cases) {
        // A packet of one 20 ms frame: 960 samples.
        const QByteArray packet = QByteArray(1, char(0x08)) + QByteArray(size - 1, 'x');
        // The list holds views of one `packet`, which must stay alive during the call.
        const QList<OggPage> pages =
            pagesOf(writeOggOpus(opusHead(1, 312), QList<QByteArrayView>(count, packet)));
        QList<int> shownTypes, shownCounts;
        for (const OggPage& page : pages) {
            shownTypes.append(page.type);
            shownCounts.append(int(page.packets.size()));
        }
        EXPECT_EQ(shownTypes, types) << count;
        EXPECT_EQ(shownCounts, packetsPerPage) << count;
        // The granule counts all samples, including the 312 to be skipped at the start: 51 packets
        // give 48,960.
        EXPECT_EQ(pages.last().granule, quint64(960 * count)) << count;
    }
}

TEST(WebmToOgg, BuildsTheHeadFromTheTrackUnlessItHasOne) {
    const QByteArray track = "ae ff d78101 8686415f4f505553";
    const QByteArray block = "a385 81000000 08";
    const QByteArray ownHead = "4f707573486561640102380180bb0000000000";  // "OpusHead", 2 channels, 312
    // At 48 samples a millisecond, a delay of 6.5 ms becomes a pre-skip of 312. Without a delay it
    // is 0. The head built here has at most two channels.
    const struct {
        QByteArray settings;
        int channels;
        int preSkip;
    } cases[] = {
        {"9f8106 56aa83632ea0", 2, 312},  // 6 channels, 6.5 ms
        {"9f8100", 1, 0},
        {"63a293" + ownHead, 2, 312},
        {"63a284 4f707573", 1, 0},  // too short to be a head
    };
    for (const auto& [settings, channels, preSkip] : cases) {
        const QList<OggPage> pages = pagesOf(webmOpusToOgg(QByteArray::fromHex(track + settings + block)));
        // The head, the tags and one page of sound. Stops the test on any other count, as the
        // pages are indexed below.
        ASSERT_EQ(pages.size(), 3) << settings.constData();
        const QByteArray head = pages[0].packets.value(0);
        ASSERT_EQ(head.size(), 19) << settings.constData();
        EXPECT_TRUE(head.startsWith("OpusHead"));
        EXPECT_EQ(int(head[9]), channels) << settings.constData();
        EXPECT_EQ(qFromLittleEndian<quint16>(head.constData() + 10), preSkip) << settings.constData();
        // The vendor's length as four little-endian bytes, the vendor, then a count of zero
        // comments.
        EXPECT_EQ(pages[1].packets.value(0),
                  QByteArray("OpusTags") + QByteArray::fromHex("06000000") + "Ostrel" + QByteArray(4, '\0'))
            << "only the vendor";
    }
}

TEST(WebmToOgg, SurvivesCutAndDamagedFiles) {
    const QByteArray webm = sampleWebm().left(1500);
    // The fixed seed makes a failing run repeatable.
    QRandomGenerator random(1);
    int refusals = 0;
    // Each position is tried twice: with that byte replaced, and with the file cut off before it.
    // Beyond the count, the test demands that nothing but AudioFormatError is thrown.
    for (qsizetype position = 0; position < webm.size(); ++position) {
        QByteArray damaged = webm;
        damaged[position] = char(random.bounded(256));
        refusals += !refusalOf(damaged).isEmpty() + !refusalOf(webm.left(position)).isEmpty();
    }
    EXPECT_GT(refusals, 300);
}

TEST(VoiceContent, WaveformsKeepTheirPeaksAndTolerateAnySender) {
    EXPECT_EQ(resampleWaveform({}), QList<int>(100, 0));
    // Two levels are stretched over 100 places, 50 each, with 1 becoming 1024.
    EXPECT_EQ(resampleWaveform({0.5, 1}), QList<int>(50, 512) + QList<int>(50, 1024));
    QList<double> levels(1000, 0.0);
    // Ten levels share each place, and 997 falls in the last. Its peak survives where an average
    // would shrink it, and 2 is limited to 1024.
    levels[997] = 2;
    EXPECT_EQ(resampleWaveform(levels), QList<int>(99, 0) << 1024);

    const Json content = Json::parse(
        R"({"info": {"duration": 0}, "org.matrix.msc1767.audio": {"duration": 4200, "waveform": [-3, 2.6, "x", 10]}})");
    // The negative value becomes 0, 2.6 rounds to 3, and the text is left out. Dividing by the
    // largest, 10, gives 0, 0.3 and 1.
    EXPECT_EQ(normalizeWaveform(parseVoiceWaveform(content)), (QList<double>{0, 0.3, 1}));
    // Silence stays silence: there is no peak to divide by.
    EXPECT_EQ(normalizeWaveform({0, 0}), (QList<double>{0, 0}));
    // A duration of 0 in "info" gives way to the other one.
    EXPECT_EQ(parseVoiceDurationMs(content), 4200);
}

class VoiceSessions : public testing::Test {
protected:
    // Settling after the start lets the microphone open before time moves. Settling after the
    // finish lets the result reach `send` or `report`.
    void record(Duration length) {
        session.start();
        settle();
        clock.advance(length);
        session.finish();
        settle();
    }

    FakeClock clock;
    ToneMicrophone microphone{clock};
    QList<VoiceRecording> recordings;
    QStringList ids;
    // One for each call of `send`. A send stays under way until the test completes or fails its
    // entry.
    QList<Completer<>> sends;
    std::vector<VoiceIssue> issues;
    // Declared last, so it is destroyed before the clock, the microphone and the lists its
    // callbacks write to.
    VoiceSession session{std::make_unique<VoiceRecorder>(microphone, clock),
                         clock,
                         {.send =
                              [this](VoiceRecording recording, QString id) {
                                  recordings.append(recording);
                                  ids.append(id);
                                  return sends.emplaceBack().task();
                              },
                          .discard = [](const QString&) {},
                          .report = [this](const VoiceIssue& issue) { issues.push_back(issue); }}};
};

TEST_F(VoiceSessions, SendsFromOneSecondOnAndClosesTheMicrophone) {
    record(999ms);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<VoiceTooShort>(issues[0]));

    record(1s);
    EXPECT_TRUE(microphone.stream.expired());
    ASSERT_EQ(recordings.size(), 1);
    EXPECT_EQ(recordings[0].levels.size(), 12);
    EXPECT_NEAR(recordings[0].levels.first(), 0.88, 0.01);
    const QList<qint16> sound = decode("ogg", recordings[0].bytes);
    // Between 1000 and 1020 ms: nothing is lost, and at most one frame of padding is added.
    EXPECT_NEAR(sound.size(), 1010 * kSamplesPerMs, 10 * kSamplesPerMs);
    EXPECT_NEAR(pitchHz(sound), kToneHz, 3);

    session.start();
    session.cancel();  // while the microphone still opens
    settle();
    EXPECT_EQ(session.phase(), VoicePhase::idle);
    EXPECT_TRUE(microphone.stream.expired());
}

TEST_F(VoiceSessions, AFailureWaitsForTheRunningRecordingAndIsRetriedUnderItsId) {
    record(2s);
    session.start();
    // The first send fails while the second recording runs. The phase must stay `recording` and
    // turn to `failed` only after the finish.
    sends[0].fail(VoiceNotSentException());
    settle();
    clock.advance(11s);
    EXPECT_EQ(session.phase(), VoicePhase::recording);
    // One second gave 12 levels, so 11 s would give well over 120: the meter keeps a limited
    // number.
    EXPECT_EQ(session.meter()->levels().size(), 120);
    session.finish();
    settle();
    EXPECT_EQ(session.phase(), VoicePhase::failed);

    session.retry();
    // The first recording, the second, and the retry of the first with the same id and bytes.
    ASSERT_EQ(ids.size(), 3);
    EXPECT_NE(ids[1], ids[0]);
    EXPECT_EQ(ids[2], ids[0]);
    EXPECT_EQ(recordings[2].bytes, recordings[0].bytes);
    // The second recording and the retry. The first attempt has ended.
    EXPECT_EQ(session.sending(), 2);
    EXPECT_EQ(session.phase(), VoicePhase::idle);
}

// Returns once the meter shows at least `until`. The texts are compared as strings, which orders
// times correctly below ten minutes. A failed assertion leaves only this helper, and the calling
// test goes on.
void startRecording(EncryptedChat& t, const QString& until = "0:01") {
    t.app->click(VoiceStrings().voiceMessage());
    t.app->waitFor(VoiceStrings().recording());
    const auto* session = t.app->waitFor(VoiceStrings().send()).property("session").value<VoiceSession*>();
    const auto* meter = session->property("meter").value<VoiceMeter*>();
    ASSERT_TRUE(eventually([&] { return meter->elapsedText() >= until; }));
}

TEST(VoiceMessages, AToneFromTheSystemsMicrophoneReachesThePeerAndPlays) {
    // Comes before the chat so that the server is there when the app records, and is stopped after
    // the app is gone.
    const VirtualMicrophone microphone;
    EncryptedChat t;
    t.app.get(mediaBackendProvider).audioOutput = "null";
    startRecording(t, "0:04");
    t.app->press(Qt::Key_Return);

    const Json content = t.nextContent();
    EXPECT_EQ(content["msgtype"].toString(), "m.audio");
    EXPECT_EQ(content["body"].toString(), "Voice message");
    EXPECT_TRUE(content["org.matrix.msc3245.voice"].isObject());
    const QList<int> waveform = parseVoiceWaveform(content);
    ASSERT_EQ(waveform.size(), 100);
    EXPECT_GT(std::ranges::max(waveform), 800);
    const QByteArray file = t.fileOf(content);
    EXPECT_EQ(content["info"]["size"].toInt(), file.size());
    const QList<qint16> sound = decode("ogg", file);
    EXPECT_NEAR(sound.size() / kSamplesPerMs, content["info"]["duration"].toInt(), 1000);
    // The sound passes through a real server in real time, so the tolerance is wider than for the
    // computed tone.
    EXPECT_NEAR(pitchHz(sound), kToneHz, 40);

    t.app->type("next");
    EXPECT_EQ(t.fieldText(), "next");

    t.app->waitUntilGone("Sending voice message…");
    // Looks the item up anew on each call instead of keeping a reference to it.
    const auto progress = [&] { return t.app->waitFor("Playback position").property("progress").toDouble(); };
    // The click lands in the middle, which moves the position to about 0.5 without starting
    // playback, as checked below.
    t.app->click("Playback position");
    t.app->waitFor("1×");
    ASSERT_TRUE(eventually([&] { return !t.app->waitFor("Play voice message").property("busy").toBool(); }));
    EXPECT_NEAR(progress(), 0.5, 0.05);
    EXPECT_FALSE(t.app->shows("Pause voice message"));
    t.app->click("Playback speed");
    t.app->waitFor("1.5×");
    t.app->click("Play voice message");
    // Playback that reaches the end goes back to the start and offers to play again.
    ASSERT_TRUE(eventually([&] { return progress() == 0 && t.app->shows("Play voice message"); }));
}

class VoiceComposer : public testing::Test {
protected:
    // Real time, so recordings in these tests last as long as they say.
    SystemClock clock;
    std::shared_ptr<ToneMicrophone> microphone = std::make_shared<ToneMicrophone>(clock);
    // The override is handed over at construction, so `microphone` must be declared before the
    // chat.
    EncryptedChat t{[this](ProviderScope& scope) { scope.override(microphoneProvider, microphone); }};
};

TEST_F(VoiceComposer, FailuresAreExplainedAndLoseNothing) {
    const QString question = t.receive("Well?");
    t.chat().startReply(matrix::EventId(question));
    microphone->failure = std::make_exception_ptr(NoMicrophoneError());
    t.app->click("Voice message");
    t.app->waitFor("Could not start recording: No microphone was found.");
    microphone->failure = std::make_exception_ptr(MicrophoneDeniedError());
    t.app->waitUntilGone("Could not start recording: No microphone was found.");
    t.app->click("Voice message");
    t.app->waitForPart("Ostrel may not use the microphone.");
    microphone->failure = nullptr;

    // Only the next upload is refused, so a later retry gets through. The message is hidden and
    // awaited at both ends so that a second call can't mistake the first one's notice for its own.
    const auto failToSend = [&] {
        t.proxy.once("POST", "/media/v3/upload",
                     script::answer(Answer::matrixError(403, "M_FORBIDDEN", "Over quota")));
        t.app.get(overlaysProvider).hideSnack();
        startRecording(t);
        t.app->click("Send voice message");
        t.app->waitFor("Voice message not sent: Over quota");
        t.app.get(overlaysProvider).hideSnack();
        t.app->waitUntilGone("Voice message not sent: Over quota");
    };
    failToSend();
    t.app->screenshot("voice-failed");
    int jumps = 0;
    QObject::connect(&t.chat(), &ChatController::jumpToNewestRequested,
                     [&](JumpToNewest when) { jumps += when == JumpToNewest::always; });
    // With a failed recording waiting, the same button sends it again.
    t.app->click("Send voice message");
    const Json content = t.nextContent();
    // The reply chosen before the failures still belongs to the retried message.
    EXPECT_EQ(content["m.relates_to"]["m.in_reply_to"]["event_id"].toString(), question);
    EXPECT_EQ(jumps, 1) << "the retry shows the newest message";
    EXPECT_NEAR(pitchHz(decode("ogg", t.fileOf(content))), kToneHz, 3);

    failToSend();
    t.app->click("Discard recording");
    t.app->waitFor("Attach");
    // Discarding must also take the unsent message out of the outbox. The one message sent is the
    // earlier retry.
    EXPECT_TRUE(eventually([&] { return t.app.room(t.room).outbox().echoes().isEmpty(); }));
    EXPECT_EQ(t.sentCount(), 1);
}

TEST_F(VoiceComposer, AnswersInAThread) {
    const QString root = t.receive("Well?");
    t.app.go(threadLocation(matrix::RoomId(t.room), matrix::EventId(root)));
    t.app->waitFor("Reply in thread");
    // Until the room's own composer has gone, the click on the microphone could land there instead
    // of in the thread.
    t.app->waitUntilGone("Message");
    startRecording(t);
    t.app->click("Send voice message");
    const Json relation = t.nextContent()["m.relates_to"];
    EXPECT_EQ(relation["rel_type"].toString(), "m.thread");
    EXPECT_EQ(relation["event_id"].toString(), root);
}

TEST_F(VoiceComposer, Screenshots) {
    t.app.get(mediaBackendProvider).audioOutput = "null";
    startRecording(t, "0:02");
    t.app->click("Send voice message");
    // Waits for the sent message, whose player is clicked next.
    t.nextEvent();
    t.app->click("Playback position");
    startRecording(t);
    t.app->screenshot("voice-wide-en");
    t.app.get(localeControllerProvider).setLocale(StringsDe);
    t.app.get(themeControllerProvider).setThemeId("daylight");
    t.app->resize({400, 720});
    t.app->screenshot("voice-narrow-de");

    // Asks for the label in the current language, which has just changed, where a fixed English
    // text would not be found.
    t.app->click(VoiceStrings().discard());
    t.app->waitFor(VoiceStrings().voiceMessage());
    // Discarding lets go of the microphone and sends nothing: the count stays at the first
    // message.
    EXPECT_TRUE(microphone->stream.expired());
    EXPECT_EQ(t.sentCount(), 1);
}

}  // namespace
}  // namespace ostrel::test
