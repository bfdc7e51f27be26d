/*
 * Drives the whole application against a real homeserver whose transcription endpoint is scripted,
 * and checks what is uploaded, shown, stored and shared. A partner sends voice messages, the
 * application transcribes them, and the tests read both its window and the requests that arrived.
 * The fixtures build on one another: the plain one, one with encrypted devices, one with a clock
 * and microphone the test controls, and those for dictation. Where the fake clock is used,
 * time-outs and retries move only when a test advances it, so tests first wait for the state that
 * an advance is meant to act on.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include "ai/ai_stand_in.h"
#include "core/ai/ai_settings.h"
#include "core/l10n/locale_controller.h"
#include "core/router/locations.h"
#include "core/theme/theme_controller.h"
#include "features/transcription/dictation.h"
#include "features/transcription/transcript_sharing.h"
#include "features/transcription/transcript_store.h"
#include "features/transcription/transcription_controller.h"
#include "features/transcription/transcription_prefs.h"
#include "features/transcription/transcription_strings.h"
#include "features/transcription/voice_transcript.h"
#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/event.h"
#include "matrix/sync/sync_loop.h"
#include "platform/microphone.h"
#include "support/fake_clock.h"
#include "support/peer.h"
#include "transcription/speech.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

// These are also the recogniser's grammar, which is why the transcripts can be compared word for
// word although they come from synthetic speech.
const QString kCall = "please call me tomorrow morning";
const QString kFriday = "see you on friday";
const QString kHello = "hello";

// The content of a voice message event. The duration is what the sender claims, in milliseconds,
// and need not match the sound.
Json voiceContent(Json file, qint64 size, qint64 durationMs) {
    Json content = Json::object(
        {{"msgtype", "m.audio"},
         {"body", "Voice message"},
         {"info", Json::object({{"mimetype", "audio/ogg"}, {"size", size}, {"duration", durationMs}})},
         {"org.matrix.msc1767.audio",
          Json::object({{"duration", durationMs}, {"waveform", Json::array({100, 600, 300})}})},
         {"org.matrix.msc3245.voice", Json::object()}});
    // A plain upload is referred to by a string and goes under "url". The description of an
    // encrypted file is an object and goes under "file".
    file.view().isString() ? content.set("url", std::move(file)) : content.set("file", std::move(file));
    return content;
}

// The application is built with the address of the scripted homeserver and started in SetUp, after
// the members of derived fixtures exist. These can therefore prepare devices, clocks or sound
// servers that the running application is to find.
class Transcription : public testing::Test {
protected:
    explicit Transcription(TestApp::Preparation prepare = {})
        : app({.via = homeserver.url(), .prepare = std::move(prepare)}) {}

    void SetUp() override {
        app.start();
        // The tests look for English texts, whatever language the machine is set to.
        app.get(localeControllerProvider).setLocale(StringsEn);
    }

    /// An unencrypted room with the partner in it.
    QString sharedRoom() {
        const QString room = app.user.createRoom();
        app.user.invite(room, partner.id);
        partner.join(room);
        return room;
    }

    // Sends from the partner and returns the event's id. The default of 3 s lies below the 15 s
    // from which an estimate is shown; tests that want the estimate pass a longer claim with the
    // same short sound.
    QString sendVoice(const QString& room, const QByteArray& sound, qint64 durationMs = 3000) {
        return partner.send(room, "m.room.message",
                            voiceContent(partner.upload(sound, "audio/ogg"), sound.size(), durationMs));
    }

    TranscriptionController& controller() { return app.get(transcriptionControllerProvider); }
    std::optional<Transcript> transcriptOf(const QString& eventId) {
        return controller().transcriptOf(eventId);
    }

    // Declared before the application, which takes its address on construction and must be gone
    // before the server is.
    TranscribingHomeserver homeserver{{kCall, kFriday, kHello}};
    SignedInApp app;
    const RawUser partner = RawUser::create("robin");
    const TranscriptionStrings texts;
};

TEST_F(Transcription, RealSpeechIsUploadedOneAfterTheOtherSharedAndKept) {
    const QString room = sharedRoom();
    const QByteArray call = spoken(kCall);
    const QByteArray friday = spoken(kFriday);
    sendVoice(room, call);
    sendVoice(room, friday);
    app.openRoom(room);
    app->waitFor(kCall);
    app->waitFor(kFriday);
    EXPECT_TRUE(app->shows(texts.transcript()));

    const QList<ServedRequest> uploads = homeserver.uploads();
    // The check must stop here if it fails, because the uploads are accessed by index below.
    ASSERT_EQ(uploads.size(), 2);
    // The homeserver holds each answer back for a moment, so a second upload started too early
    // would have raised this to 2.
    EXPECT_EQ(homeserver.mostAtOnce, 1);
    for (const ServedRequest& upload : uploads) {
        EXPECT_EQ(upload.headers.value("authorization"),
                  "Bearer " + app.client().api().accessToken().toUtf8());
        // The body is the bare audio and no form, which allows the direct comparison with the
        // recordings below.
        EXPECT_EQ(upload.headers.value("content-type"), "application/octet-stream");
        EXPECT_EQ(upload.headers.value("x-sprache"), "en");
    }
    // Which message is taken first is left open; what matters is that each recording was sent once
    // and unchanged.
    EXPECT_TRUE((uploads[0].body == call && uploads[1].body == friday) ||
                (uploads[0].body == friday && uploads[1].body == call));

    // The user's other devices find them in the room's account data.
    const QString path = "v3/user/" + QString::fromUtf8(QUrl::toPercentEncoding(app.user.id)) + "/rooms/" +
                         QString::fromUtf8(QUrl::toPercentEncoding(room)) + "/account_data/" +
                         QString(kSharedTranscriptsType);
    // Sharing may finish after the text is already on the screen, so the account data is polled.
    // The ids contain signs such as "!" and ":", hence the percent encoding.
    ASSERT_TRUE(eventually([&] { return app.user.tryRequest("GET", path).body["transcripts"].size() == 2; }));
    const Json shared = app.user.request("GET", path);
    EXPECT_LE(shared.serialize().size(), kMaxSharedTranscriptsBytes);
    QStringList sharedTexts;
    for (const auto& [eventId, entry] : shared["transcripts"].members())
        sharedTexts.append(entry["text"].toString());
    // The entries are keyed by event id, so their order says nothing about the order of the
    // messages.
    EXPECT_THAT(sharedTexts, testing::UnorderedElementsAre(kCall, kFriday));

    // After the restart the texts must come from what was kept. A third upload would mean that a
    // known message was transcribed again.
    app.restart();
    app.openRoom(room);
    app->waitFor(kCall);
    app->waitFor(kFriday);
    EXPECT_EQ(homeserver.uploads().size(), 2);
}

// Takes the bytes by value, so that the coroutine's frame owns them even if it runs on after the
// caller has returned.
Task<VoiceAudio> audioOf(QByteArray bytes) {
    co_return VoiceAudio{.bytes = std::move(bytes), .mimeType = "audio/ogg"};
}

TranscriptionController::AudioLoader loaderOf(const QByteArray& bytes) {
    // The lambda keeps its own copy and hands a new one to the coroutine at each call, so the
    // loader can be used more than once and does not depend on the test's array.
    return [bytes] { return audioOf(bytes); };
}

// Adds an encrypted room and two devices that speak for the partner and for the user. They are
// members and so exist before SetUp starts the application, whose device they are then told about
// explicitly.
class EncryptedTranscription : public Transcription {
protected:
    void SetUp() override {
        // The application must be running before its device id can be asked for.
        Transcription::SetUp();
        partnerDevice.join(room);
        // Both came before the application's device, and each sends to it.
        partnerDevice.knowDevice(app.user, app.client().deviceId());
        otherDevice.knowDevice(app.user, app.client().deviceId());
    }

    // Hides the inherited method, since here the file is encrypted by the partner's device before
    // it is uploaded. The sound travels as base64 because the call's arguments are JSON. The
    // result describes the encrypted file and is an object, so it ends up under "file".
    QString sendVoice(const QByteArray& sound) {
        const Json file = partnerDevice.call(
            "uploadEncrypted", Json::object({{"base64", QString::fromLatin1(sound.toBase64())}}));
        return partnerDevice.send(room, "m.room.message", voiceContent(file, sound.size(), 3000));
    }

    /// The user's other device, which the application shares its transcripts with.
    Peer otherDevice{app.user};
    Peer partnerDevice{partner};
    const QString room = app.user.createEncryptedRoom({partner.id});
};

TEST_F(EncryptedTranscription, UploadsOnlyWhenAskedAndTakesTranscriptsOnlyFromOwnDevices) {
    const QByteArray call = spoken(kCall);
    // The first message is transcribed on request, the second is the target of three foreign
    // transcripts, and the third later receives a genuine one from the user's other device.
    const QString first = sendVoice(call);
    const QString second = sendVoice(spoken(kFriday));
    const QString third = sendVoice(spoken(kFriday));
    // What the server holds for this room, anyone could have written.
    const QString path = "v3/user/" + QString::fromUtf8(QUrl::toPercentEncoding(app.user.id)) + "/rooms/" +
                         QString::fromUtf8(QUrl::toPercentEncoding(room)) + "/account_data/" +
                         QString(kSharedTranscriptsType);
    app.user.request(
        "PUT", path,
        Json::object(
            {{"transcripts", Json::object({{second, Json::object({{"text", "planted"}, {"ts", 1}})}})}}));
    // Sent by a real device, but one that belongs to the partner and not to the user.
    const Json forged = Json::object({{"room_id", room}, {"event_id", second}, {"text", "from robin"}});
    partnerDevice.call("sendToDevice", Json::object({{"user", app.user.id},
                                                     {"device", app.client().deviceId()},
                                                     {"type", QString(kTranscriptMessageType)},
                                                     {"content", forged}}));
    // Names the user and the id of the user's other device, yet carries a different sender key.
    // Only the comparison of the key can tell it from a genuine message, so it is handed to the
    // sync directly.
    emit app.client().sync().toDeviceEvent(
        {.sender = matrix::UserId(app.user.id),
         .type = QString(kTranscriptMessageType),
         .content = Json::object({{"room_id", room}, {"event_id", second}, {"text", "foreign key"}}),
         .encryption =
             matrix::EncryptionInfo{.senderDeviceId = otherDevice.deviceId(), .senderKey = "Zm9yZWlnbg"}});

    app.openRoom(room);
    // Once the button is there the message has been processed, so an automatic upload in an
    // encrypted room would be under way or done.
    app->waitFor(texts.transcribe());
    EXPECT_TRUE(homeserver.uploads().isEmpty());

    // The first message in the timeline is the oldest.
    app->click(texts.transcribe());
    app->waitFor(kCall);
    app->waitFor(texts.transcribe());  // the others still offer it
    // Checked only after a transcript has been shown, by which time the three foreign texts have
    // had their chance to appear.
    for (const char* ignored : {"planted", "from robin", "foreign key"})
        EXPECT_FALSE(app->shows(QString::fromUtf8(ignored)));
    ASSERT_EQ(homeserver.uploads().size(), 1);
    EXPECT_EQ(homeserver.uploads()[0].body, call) << "the decrypted file";
    // The transcript made here is passed on to the user's other device, with the event it belongs
    // to.
    const Json received =
        otherDevice.call("readToDevice", Json::object({{"type", QString(kTranscriptMessageType)}}));
    EXPECT_EQ(received["content"]["event_id"].toString(), first);
    EXPECT_EQ(received["content"]["text"].toString(), kCall);

    // The same type of message as the forged ones, this time really from the user's own device. It
    // is shown, and the count of uploads stays at 1 because nothing had to be transcribed for it.
    otherDevice.call(
        "sendToDevice",
        Json::object(
            {{"user", app.user.id},
             {"device", app.client().deviceId()},
             {"type", QString(kTranscriptMessageType)},
             {"content", Json::object({{"room_id", room}, {"event_id", third}, {"text", kHello}})}}));
    app->waitFor(kHello);
    EXPECT_EQ(homeserver.uploads().size(), 1);
    EXPECT_FALSE(app->shows("planted"));
}

/// Hears a tone, at the pace of the test's clock.
class ToneMicrophone final : public Microphone {
public:
    explicit ToneMicrophone(Clock& clock) : _clock(clock) {}

    Task<std::shared_ptr<MicrophoneStream>> open() override {
        // The task is already complete when it is returned, so opening takes no time on the fake
        // clock.
        const Completer<std::shared_ptr<MicrophoneStream>> opening;
        opening.complete(std::make_shared<Stream>(_clock));
        return opening.task();
    }

private:
    struct Stream final : MicrophoneStream {
        explicit Stream(Clock& clock) : clock(clock) {}

        QList<qint16> takeSamples() override {
            QList<qint16> samples;
            // Delivers 48 samples for each millisecond the clock has moved since the last call: an
            // advance of 200 ms gives 9,600, and no advance gives an empty list. As the index
            // carries on between calls, the sine has no jumps.
            for (const qint64 end = clock.elapsed().count() * 48; next < end; ++next)
                samples.append(qint16(16'384 * std::sin(2 * M_PI * 440 * next / kSampleRateHz)));
            return samples;
        }

        // Only a reference, so the clock must outlive the streams.
        Clock& clock;
        // Starts at the present time; otherwise the first call would deliver sound from before the
        // microphone was opened.
        qint64 next = clock.elapsed().count() * 48;
    };

    Clock& _clock;
};

// Replaces the application's clock and microphone. The preparation is handed to the base class
// before the two members below are built, so it must not be run before this constructor has
// finished; it reads them only when called.
class ClockedTranscription : public Transcription {
protected:
    ClockedTranscription()
        : Transcription([this](ProviderScope& scope) {
              scope.override(clockProvider, clock);
              scope.override(microphoneProvider, microphone);
          }) {}

    // Empty as long as the transcript is unknown, still in progress or successful, so that it can
    // be polled until the expected failure appears.
    std::optional<TranscriptionErrorKind> failureOf(const QString& eventId) {
        const auto known = transcriptOf(eventId);
        return known && known->phase == TranscriptPhase::failed ? known->errorKind : std::nullopt;
    }
    // Asks the controller directly, for an event id that no timeline has to contain. This returns
    // before the job is done, which lets the tests advance the clock or poll for the outcome
    // afterwards.
    void request(const QString& eventId, const QByteArray& bytes) {
        await(controller().requestWith(eventId, {}, std::nullopt, &app.client(), loaderOf(bytes),
                                       std::nullopt));
    }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime::currentDateTime());
    // Built from the clock, which must therefore be declared first.
    std::shared_ptr<Microphone> microphone = std::make_shared<ToneMicrophone>(*clock);
};

TEST_F(ClockedTranscription, ABusyServerIsAskedThreeTimesAndTheLargestFileIsSent) {
    homeserver.on("POST", "^/_ostrel/v1/transcribe$", script::answer({.status = 503}));
    request("$busy", "abc");
    // Each of the first two refusals is followed by a wait of 20 s, and the third is final. The
    // alarm has to be set before the clock moves, or the advance would pass it by and the job
    // would wait on.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        ASSERT_TRUE(
            eventually([&] { return homeserver.uploads().size() == attempt && clock->hasAlarmIn(20s); }));
        clock->advance(20s);
    }
    ASSERT_TRUE(eventually([&] { return failureOf("$busy") == TranscriptionErrorKind::busy; }));
    EXPECT_EQ(homeserver.uploads().size(), 3);
    EXPECT_EQ(voiceTranscriptFailed(TranscriptionErrorKind::busy), "Transcription is busy right now.");

    // The spaces around the word must be gone from the stored transcript.
    homeserver.on("POST", "^/_ostrel/v1/transcribe$", script::json(Json::object({{"text", " big "}})));
    // The limit is 24 MiB, which is 24 * 1024 * 1024 = 25,165,824 bytes. One byte more is refused
    // before any upload, so the count stays at 3.
    request("$too-large", QByteArray(25'165'825, 'x'));
    ASSERT_TRUE(eventually([&] { return failureOf("$too-large") == TranscriptionErrorKind::tooLarge; }));
    EXPECT_EQ(voiceTranscriptFailed(TranscriptionErrorKind::tooLarge), "Too long to transcribe.");
    EXPECT_EQ(homeserver.uploads().size(), 3);
    request("$largest", QByteArray(25'165'824, 'x'));
    ASSERT_TRUE(eventually([&] { return controller().cachedText("$largest") == "big"; }));
    // The fourth upload, after the three that were refused as busy. If it were missing, value()
    // would yield an empty request and the check would fail without a crash.
    EXPECT_EQ(homeserver.uploads().value(3).body.size(), 25'165'824);
}

TEST_F(ClockedTranscription, AServerThatIsDownHoldsTheJobUntilItAnswersWithoutTheAiService) {
    // The service is set up completely, so that it could be used; otherwise its silence would
    // prove nothing.
    AiStandIn service;
    AiSettingsController& settings = app.get(aiSettingsProvider);
    await(settings.setBaseUrl(service.baseUrl().toString()));
    await(settings.setModel("gpt"));
    await(settings.setTranscribeModel("whisper-1"));
    await(settings.setApiKey("sk-voice-0123456789"));
    // The connection breaks off without an answer, which says nothing about whether the extension
    // exists.
    homeserver.on("GET", "^/_ostrel/v1/transcribe/status$", script::cut());
    const QString room = sharedRoom();
    // Suggestions would send the voice message to the service themselves.
    app.get(aiRoomMutesProvider).setMuted(room, true);
    sendVoice(room, spoken(kCall));
    app.openRoom(room);
    app->waitFor(texts.failedNetwork());
    // A homeserver that cannot be reached is not taken for one without the extension, so the voice
    // message must not go to the service instead.
    EXPECT_TRUE(service.server.requests("POST", "/audio/").isEmpty());

    // From here on the server says that no job is running. That alone does not wake the waiting
    // job, which is taken up by the question below.
    homeserver.answerStatus(Answer::json(Json::object({{"laeuft_seit_s", 0}})));
    clock->advance(30s);
    // Any later question to the homeserver, such as whether it offers dictation, takes the job up again.
    EXPECT_TRUE(await(controller().serverOffers(app.client())));
    app->waitFor(kCall);
    EXPECT_EQ(homeserver.uploads().size(), 1);
    EXPECT_TRUE(service.server.requests("POST", "/audio/").isEmpty());
}

TEST_F(ClockedTranscription, ARefusedStatusIsAskedAgainRatherThanTakenForNoExtension) {
    // A 401 neither confirms nor denies the extension, so the job fails for now but is marked as
    // deferred and nothing is uploaded.
    homeserver.answerStatus({.status = 401});
    request("$refused", spoken(kHello));
    ASSERT_TRUE(eventually([&] { return failureOf("$refused") == TranscriptionErrorKind::unauthorized; }));
    EXPECT_TRUE(transcriptOf("$refused")->deferred);
    EXPECT_TRUE(homeserver.uploads().isEmpty());

    homeserver.answerStatus(Answer::json(Json::object({{"laeuft_seit_s", 0}})));
    EXPECT_FALSE(await(controller().serverOffers(app.client()))) << "the refusal is remembered for 30 s";
    // With the refusal forgotten, the status is asked for again. The answer also releases the
    // deferred job, whose text arrives without a second request from the test.
    clock->advance(30s);
    EXPECT_TRUE(await(controller().serverOffers(app.client())));
    ASSERT_TRUE(eventually([&] { return controller().cachedText("$refused") == kHello; }));
}

TEST_F(Transcription, AHomeserverWithoutTheExtensionLeavesItToTheAiService) {
    AiStandIn service;
    // Stands in for the service's model with the same recogniser and grammar. Unlike the
    // homeserver's endpoint this one gets a form, so the audio is taken out of its field first.
    service.server.on("POST", "/v1/audio/transcriptions$", [this](Exchange& exchange) {
        const QString text = recognised(formField(exchange.request, "file"), homeserver.grammar);
        exchange.answer(Answer::json(Json::object({{"text", text}})));
    });
    AiSettingsController& settings = app.get(aiSettingsProvider);
    await(settings.setBaseUrl(service.baseUrl().toString()));
    await(settings.setModel("gpt"));
    // The spaces are there on purpose: the upload below must name the model without them.
    await(settings.setTranscribeModel(" whisper-1 "));
    await(settings.setApiKey("sk-voice-0123456789"));
    // A 404 means that the homeserver does not offer transcription, and this is the case in which
    // the service may step in.
    homeserver.answerStatus({.status = 404});
    const QString room = sharedRoom();
    app.get(aiRoomMutesProvider).setMuted(room, true);
    sendVoice(room, spoken(kFriday));
    app.openRoom(room);
    app->waitFor(kFriday);
    EXPECT_TRUE(homeserver.uploads().isEmpty());
    // If no request came, value(0) is an empty one, and the expectations fail on its missing
    // fields.
    const ServedRequest upload = service.server.requests("POST", "/audio/transcriptions$").value(0);
    EXPECT_EQ(formField(upload, "model"), "whisper-1");
    EXPECT_EQ(formField(upload, "language"), "en");
}

TEST_F(ClockedTranscription, ThePendingLineCountsAndEstimatesAndLongTextsFold) {
    // The upload is never answered, so the pending line stays for as long as the test needs it.
    homeserver.on("POST", "^/_ostrel/v1/transcribe$", script::stall());
    const QString room = sharedRoom();
    const QByteArray sound = spoken(kHello);
    // Claims 20 s for a much shorter sound, which makes the estimate one to two times that: 0:20
    // to 0:40.
    sendVoice(room, sound, 20'000);
    app.openRoom(room);
    app->waitFor(texts.transcribing("0:00") + " · " + texts.usuallyTakes("0:20", "0:40"));
    // The line counts by the fake clock, so it shows exactly 0:03 afterwards.
    clock->advance(3s);
    app->waitFor(texts.transcribing("0:03") + " · " + texts.usuallyTakes("0:20", "0:40"));
    // The line shows from before the download: cancelled before its upload, this job would send nothing.
    ASSERT_TRUE(eventually([&] { return homeserver.uploads().size() == 1; }));
    app->click(texts.cancel());
    app->waitFor(texts.transcribe());

    // One line more than is shown unfolded without a button; the text of six lines further down is
    // the counterpart.
    const QString sevenLines = "one\ntwo\nthree\nfour\nfive\nsix\nseven";
    homeserver.on("POST", "^/_ostrel/v1/transcribe$", script::json(Json::object({{"text", sevenLines}})));
    app->click(texts.transcribe());
    app->waitFor(texts.showMore());
    app->click(texts.showMore());
    app->waitFor(texts.showLess());

    homeserver.on("POST", "^/_ostrel/v1/transcribe$", script::stall());
    // At 10 s the claim is below the 15 s an estimate needs, so only the elapsed time is shown.
    sendVoice(room, sound, 10'000);
    app->waitFor(texts.transcribing("0:00"));
    EXPECT_FALSE(app->showsPart(texts.usuallyTakes("0:10", "0:20")));
    // The third upload, after the cancelled one and the one with seven lines. Waiting for it makes
    // sure that cancelling stops an upload that has really begun.
    ASSERT_TRUE(eventually([&] { return homeserver.uploads().size() == 3; }));
    // The new answer is in place before the cancelled job is asked for again, so that the repeated
    // upload meets it.
    homeserver.on("POST", "^/_ostrel/v1/transcribe$",
                  script::json(Json::object({{"text", "a\nb\nc\nd\ne\nf"}})));
    app->click(texts.cancel());
    app->click(texts.transcribe());
    app->waitFor("a\nb\nc\nd\ne\nf");
    // The one button belongs to the seven lines unfolded earlier.
    EXPECT_EQ(app->visibleNames().count(texts.showLess()), 1) << "six lines need no button";
}

}  // namespace
}  // namespace ostrel::test

namespace ostrel::test {
namespace {

TEST_F(Transcription, TheVoiceBlockCountsAndDeletesAndALateJobStoresNothing) {
    // The count follows the store while the page is open.
    app.go("/settings/ai");
    app->waitFor(texts.privacyNote());
    EXPECT_FALSE(app->shows(texts.deleteTranscripts()));
    // Writes to the store behind the page's back, so the number can only change if the page
    // listens to the store.
    await(app.get(transcriptStoresProvider).active()->write("$elsewhere", "from before"));
    app->waitFor(texts.storedCount(1));
    await(app.get(transcriptStoresProvider).active()->clear());
    app->waitUntilGone(texts.storedCount(1));

    const QString room = sharedRoom();
    sendVoice(room, spoken(kCall));
    app.openRoom(room);
    app->waitFor(kCall);
    // Becomes null when the exchange is destroyed, which is how the test learns that the upload
    // was cut off.
    QPointer<Exchange> held;
    homeserver.on("POST", "^/_ostrel/v1/transcribe$", [&](Exchange& exchange) { held = &exchange; });
    sendVoice(room, spoken(kFriday));
    // The second job must be in the middle of its upload before the transcripts are deleted.
    ASSERT_TRUE(eventually([&] { return held != nullptr; }));

    app.go("/settings/ai");
    // Only the first message counts, as the second still waits for its answer.
    app->waitFor(texts.storedCount(1));
    EXPECT_EQ(texts.storedCount(1), "1 transcript on this device");
    app->click(texts.deleteTranscripts());
    app->click(texts.deleteConfirm());
    app->waitFor(texts.transcriptsDeleted());
    app->waitUntilGone(texts.storedCount(1));
    const QString path = "v3/user/" + QString::fromUtf8(QUrl::toPercentEncoding(app.user.id)) + "/rooms/" +
                         QString::fromUtf8(QUrl::toPercentEncoding(room)) + "/account_data/" +
                         QString(kSharedTranscriptsType);
    // Deleting reaches beyond this device: the copies shared in the room's account data are gone
    // as well.
    EXPECT_EQ(app.user.request("GET", path)["transcripts"].size(), 0);

    // Deleting stopped the running job: its upload is cut off, and nothing comes back to be stored.
    ASSERT_TRUE(eventually([&] { return !held; }));
    // Gives a job that wrongly went on the time to store its text before the store is counted.
    settle();
    EXPECT_EQ(await(app.get(transcriptStoresProvider).active()->count()), 0);
    EXPECT_FALSE(app->shows(texts.storedCount(1)));
}

}  // namespace
}  // namespace ostrel::test

namespace ostrel::test {
namespace {

TEST_F(ClockedTranscription, Screenshots) {
    const QString room = sharedRoom();
    const QByteArray call = spoken(kCall);
    const QByteArray tooLong = spoken(kHello);
    // Picks the answer by the recording received. Any other sound matches neither case and stays
    // unanswered, which keeps its job running for the pictures.
    homeserver.on("POST", "^/_ostrel/v1/transcribe$", [&](Exchange& exchange) {
        if (exchange.request.body == call)
            return exchange.answer(Answer::json(Json::object({{"text", kCall}})));
        if (exchange.request.body == tooLong) return exchange.answer({.status = 413});
    });
    sendVoice(room, call);
    sendVoice(room, tooLong);
    app.openRoom(room);
    app->waitFor(kCall);
    app->waitFor(texts.failedTooLarge());
    // The server never answers this one, and jobs run one at a time: it comes once the others are done, so
    // that it cannot hold them up.
    sendVoice(room, spoken(kFriday), 20'000);
    app->waitForPart(texts.usuallyTakes("0:20", "0:40"));
    // Moves the running line on to 0:07, so that the picture shows it counting.
    clock->advance(7s);

    TranscriptionPrefsController& prefs = app.get(transcriptionPrefsProvider);
    // With both switched off, new messages are not transcribed by themselves. The job under way
    // keeps its place, so the one clicked below has to wait and the other goes on offering its
    // button.
    prefs.setAutomatic(false);
    prefs.setUseServer(false);
    sendVoice(room, spoken(kFriday));
    sendVoice(room, spoken(kFriday));
    app->waitFor(texts.transcribe());
    app->click(texts.transcribe());
    app->waitFor(texts.waiting());

    // Takes four pictures for two languages: each in a wide and a narrow window. The landmark is a
    // function because the text to look for differs with the language.
    const auto shootEach = [&](const QString& name, auto landmark, const QString& location) {
        for (const Strings strings : kSupportedLocales) {
            app.get(localeControllerProvider).setLocale(strings);
            for (const bool narrow : {false, true}) {
                // Swaps the themes between the languages, so that both appear at both widths
                // without doubling the pictures: German is dark blue when narrow, the other
                // language when wide.
                app.get(themeControllerProvider)
                    .setThemeId(narrow == strings.isGerman() ? QString("navy") : QString("daylight"));
                app->resize(narrow ? QSize(380, 720) : QSize(1280, 720));
                app.go(location);
                app->centreOf(landmark(TranscriptionStrings(strings)));
                app->screenshot(name +
                                QString("-%1-%2").arg(strings.languageCode(), narrow ? u"narrow" : u"wide"));
            }
        }
        // The steps that follow look for English texts again, in a wide window.
        app.get(localeControllerProvider).setLocale(StringsEn);
        app->resize({1280, 720});
    };
    const QString chat = roomLocation(matrix::RoomId(room));
    shootEach("transcripts", [](const TranscriptionStrings& shown) { return shown.waiting(); }, chat);
    shootEach(
        "voice-settings", [](const TranscriptionStrings& shown) { return shown.privacyNote(); },
        "/settings/ai");

    // Once the job before it is stopped, the next finds no service.
    app.openRoom(room);
    app->click(texts.cancel());
    // The button is there only if the list is not at its end, so it is clicked only when shown.
    if (app->shows("Jump to the newest message")) app->click("Jump to the newest message");
    app->waitFor(texts.notSetUp());
    shootEach(
        "transcripts-not-set-up", [](const TranscriptionStrings& shown) { return shown.notSetUp(); }, chat);

    // Dictation needs a service too, and no other one is set up in this test.
    prefs.setUseServer(true);
    app->click("Message");
    app->type("Dictated: ");
    app->click(texts.dictate());
    app->waitFor(texts.dictateStop());
    shootEach(
        "dictation-recording", [](const TranscriptionStrings& shown) { return shown.dictateStop(); }, chat);
    // Gives the microphone two seconds of tone, enough for the recording not to be dropped as too
    // short. Its upload is neither of the two known sounds, so it stays unanswered and the busy
    // state can be photographed.
    clock->advance(2s);
    app->click(texts.dictateStop());
    shootEach(
        "dictation-transcribing", [](const TranscriptionStrings& shown) { return shown.dictateBusy(); },
        chat);
}

}  // namespace
}  // namespace ostrel::test

namespace ostrel::test {
namespace {

// Searches the item and its children in depth. A null string means that the field is not in this
// branch, which is why the test is for null and not for empty: the field may be found without any
// text in it.
QString fieldTextIn(QQuickItem& item) {
    if (item.objectName() == "composer-field") return item.property("text").toString();
    for (QQuickItem* child : item.childItems())
        if (const QString text = fieldTextIn(*child); !text.isNull()) return text;
    return QString();
}

TEST(DictationRules, WordsStandApartFromTheirNeighbours) {
    // Puts the insertion in place of the text from start to end, as a field would. With equal
    // positions nothing is replaced.
    const auto dictated = [](const QString& text, qsizetype start, qsizetype end) {
        return text.left(start) + dictationInsertion(text, start, end, "world") + text.mid(end);
    };
    EXPECT_EQ(dictated("hello", 5, 5), "hello world");
    // A space is added before the word but none before the comma.
    EXPECT_EQ(dictated("hello, you", 5, 5), "hello world, you");
    // Letters on both sides need a space each: "a" + " world " + "b".
    EXPECT_EQ(dictated("ab", 1, 1), "a world b");
    EXPECT_EQ(dictated("", 0, 0), "world");
    // "hi" is replaced, and as the spaces around it are still there, none are added.
    EXPECT_EQ(dictated("say hi there", 4, 6), "say world there");
    // An opening bracket is followed by a space like a letter, while the closing one gets none
    // before it.
    EXPECT_EQ(dictated("(x)", 1, 2), "( world)");
    EXPECT_EQ(
        dictationErrorMessage(std::make_exception_ptr(DictationUnavailable())),
        "Dictation needs a transcription service — on your homeserver or from your AI provider. See Settings "
        "→ AI & voice messages.");
    EXPECT_EQ(
        dictationErrorMessage(std::make_exception_ptr(TranscriptionException(TranscriptionErrorKind::empty))),
        "No words recognised.");
    // An error of no known kind gets the general message, and its own text is not shown.
    EXPECT_EQ(dictationErrorMessage(std::make_exception_ptr(Error("odd"))), "Transcription failed.");
}

// The sound server is a member, so it runs and PULSE_SERVER is set before SetUp starts the
// application, which then records from it.
class Dictating : public Transcription {
protected:
    QString fieldText() { return fieldTextIn(*app->window().contentItem()); }

    SpeakingMicrophone microphone;
};

TEST_F(Dictating, SpokenWordsLandAtTheCaret) {
    const QString room = sharedRoom();
    app.openRoom(room);
    app->click("Message");
    app->type("hello");
    app->click(texts.dictate());
    // The recording must have begun before anything is said, or the first words would be lost.
    app->waitFor(texts.dictateStop());
    microphone.say(kFriday);
    app->click(texts.dictateStop());
    // An item without any text takes the focus while the upload is on its way. The words must
    // still reach the field, and the focus must return to it.
    QQuickItem elsewhere(app->window().contentItem());
    elsewhere.forceActiveFocus();  // the user turns to something else meanwhile
    ASSERT_TRUE(eventually([&] { return fieldText() == "hello " + kFriday; })) << fieldText().toStdString();
    EXPECT_EQ(app->window().activeFocusItem()->property("text").toString(), fieldText())
        << "the field has the focus";
    EXPECT_EQ(homeserver.uploads().size(), 1);
    EXPECT_EQ(homeserver.uploads()[0].headers.value("x-sprache"), "en");
}

class ClockedDictating : public ClockedTranscription {
protected:
    QString fieldText() { return fieldTextIn(*app->window().contentItem()); }

    /// Records for `length` of the test's time.
    void dictate(Duration length) {
        // The stop button shows that the stream is open. Only then may the clock move, because the
        // microphone delivers nothing for the time before its opening.
        app->click(texts.dictate());
        app->waitFor(texts.dictateStop());
        clock->advance(length);
        app->click(texts.dictateStop());
    }
};

TEST_F(ClockedDictating, ShortRecordingsMissingServicesAndLateAnswersInsertNothing) {
    const QString room = sharedRoom();
    app.openRoom(room);
    app->click("Message");
    app->type("hello");

    // A recording of 200 ms is dropped: the button returns to its first state and nothing is sent.
    dictate(200ms);
    app->waitFor(texts.dictate());
    EXPECT_TRUE(homeserver.uploads().isEmpty());

    QPointer<Exchange> held;
    homeserver.on("POST", "^/_ostrel/v1/transcribe$", [&](Exchange& exchange) { held = &exchange; });
    dictate(2s);
    app->waitFor(texts.dictateBusy());
    ASSERT_TRUE(eventually([&] { return held != nullptr; }));
    // Clicking the busy button gives up the dictation.
    app->click(texts.dictateBusy());
    app->waitFor(texts.dictate());
    // The exchange may already be gone with the cancelled upload. If it is still there, its late
    // answer must be ignored.
    if (held) held->answer(Answer::json(Json::object({{"text", kFriday}})));
    // Lets a late answer do its work before the text is compared, so that a wrong insertion would
    // be seen.
    settle();
    EXPECT_EQ(fieldText(), "hello");

    app->click(texts.dictate());
    app->waitFor(texts.dictateStop());
    // Switched off during the recording, so the missing service is noticed only when the recording
    // is stopped and should be sent.
    app.get(transcriptionPrefsProvider).setUseServer(false);  // and there is no AI service
    clock->advance(2s);
    app->click(texts.dictateStop());
    app->waitFor(texts.dictationUnavailable());
    EXPECT_EQ(fieldText(), "hello");
    app->waitUntilGone(texts.dictateStop());
    EXPECT_FALSE(app->shows(texts.dictate())) << "without a service there is nothing to offer";
}

}  // namespace
}  // namespace ostrel::test
