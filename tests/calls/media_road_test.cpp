/*
 * Puts two call programs into one room of a media server, alice's with a 440 Hz test tone and
 * bob's started from the peer program, and checks what each gets of the other. Each side connects
 * with a token and an address; where media is encrypted, the participant keys are handed over
 * beforehand or, in one test, deliberately late. Results come from three places that must agree: a
 * helper's reception report and pictures, the signals it emits, and the packet counts at the
 * server. Media takes real time to flow, so the tests first poll until something has provably
 * arrived and then judge what must be there or must be missing.
 */
#include <QCoreApplication>
#include <QImage>

#include "base/digest.h"
#include "base/http_client.h"
#include "features/call/media/helper_call_media.h"
#include "support/await.h"
#include "support/call_rig.h"

namespace ostrel::test {
namespace {

using namespace std::chrono_literals;
using call::CallData;
using call::HelperCallMedia;
using call::MediaParticipant;

// The tones lie 440 Hz apart, far more than the 20 Hz that receives() allows, so a side that hears
// its own tone instead of the other's fails the check.
constexpr int kOstrelTone = 440;
constexpr int kPeerTone = 880;
// Applies to each colour channel. Lossy video shifts colours a little, but 40 is far below the 219
// between the chart's two levels, 16 and 235, so one bar cannot pass for another.
constexpr int kColourTolerance = 40;

// Gives the form "user:device". The participant keys, the reception report, the pictures and the
// server's packet counts are all looked up by this string, so every place has to build it in the
// same way.
QString identityOf(const RawUser& user) {
    return user.id + u':' + user.deviceId;
}

// Expects the peer's executable in the directory of the test's own binary.
HelperCallMedia::Options peerProgram() {
    return {.program = QCoreApplication::applicationDirPath() + "/ostrel-call-peer"};
}

// Sets no program, so the default of Options applies and just the tone is added.
HelperCallMedia::Options ostrelWithTone() {
    return {.arguments = {"--test-tone", QString::number(kOstrelTone)}};
}

/// Whether `media` has heard the tone and seen the bars of `identity`.
bool receives(HelperCallMedia& media, const QString& identity, int hz) {
    // The limits ask for a steady stream instead of a first stray frame. For a tone of 880 Hz, a
    // measured pitch from 861 to 899 Hz passes.
    const Json from = await(media.reception())[identity];
    return from["loudFrames"].toInt() > 100 && std::abs(from["hz"].toInt() - hz) < 20 &&
           from["videoFrames"].toInt() > 10;
}

// Compares the picture bar by bar with a chart that runs from white to black. With `reversed` the
// chart is read from its end: bar 0 is held against entry 7, black, and bar 7 against entry 0,
// white.
bool barsAre(JsonView seen, bool reversed) {
    const QList<QList<int>> chart{{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
                                  {235, 16, 235},  {235, 16, 16},  {16, 16, 235},  {16, 16, 16}};
    // Any other number of bars fails here, which also keeps at(bar) below within what was
    // reported.
    if (seen.size() != chart.size()) return false;
    for (qsizetype bar = 0; bar < chart.size(); ++bar) {
        const auto& expected = chart[reversed ? chart.size() - 1 - bar : bar];
        for (qsizetype channel = 0; channel < 3; ++channel) {
            // Where 235 is expected, 195 and above passes; where 16 is expected, 56 and below
            // passes.
            if (std::abs(seen.at(bar).at(channel).toInt() - expected[channel]) > kColourTolerance)
                return false;
        }
    }
    return true;
}

// The members are built in the order in which they stand: the rig first, as both users are created
// at its homeserver, then the users, then the room that alice creates. The keys are drawn anew for
// each test.
class MediaRoad : public testing::Test {
protected:
    CallRig rig;
    RawUser alice = RawUser::create("alice", rig.homeserver());
    RawUser bob = RawUser::create("bob", rig.homeserver());
    QString room = alice.createRoom();
    QByteArray aliceKey = secureRandomBytes(16);
    QByteArray bobKey = secureRandomBytes(16);
};

TEST_F(MediaRoad, theHomeserverAnnouncesTheTokenServiceWhichChecksTheOpenIdToken) {
    SystemClock clock;
    NetworkHttpClient http(clock);
    const auto document =
        await(http.send({.url = rig.homeserver().resolved(QUrl("/.well-known/matrix/client"))}));
    const Json foci = Json::parse(document.body)["org.matrix.msc4143.rtc_foci"];
    // Fatal, because the next line reads entry 0.
    ASSERT_EQ(foci.view().size(), 1);
    EXPECT_EQ(foci.view().at(0)["livekit_service_url"].toString(), rig.focus().toString());

    const Json credentials = rig.credentials(alice, room);
    EXPECT_EQ(credentials["url"].toString(), rig.mediaServer().url().toString());

    // Room and device are real ones; the OpenID part is made up, and the service has to answer it
    // with 401.
    const Json forged = Json::object({{"room", room},
                                      {"device_id", alice.deviceId},
                                      {"openid_token", Json::object({{"access_token", "forged"}})}});
    const auto refused = await(http.send({.method = "POST",
                                          .url = QUrl(rig.focus().toString() + "/sfu/get"),
                                          .headers = {{"content-type", "application/json"}},
                                          .body = forged.serialize()}));
    EXPECT_EQ(refused.status, 401);
}

TEST_F(MediaRoad, audioVideoAndDataCrossTheServerEncryptedOnly) {
    const Json ours = rig.credentials(alice, room);
    const Json theirs = rig.credentials(bob, room);
    HelperCallMedia ostrel(ostrelWithTone());
    HelperCallMedia peer(peerProgram());
    // Each side needs its own key to encrypt and the other's to decrypt, so both get both. They
    // get them before connecting, so that no frame arrives ahead of its key.
    for (auto* media : {&ostrel, &peer}) {
        media->setParticipantKey(identityOf(alice), aliceKey, 0);
        media->setParticipantKey(identityOf(bob), bobKey, 0);
    }
    QList<CallData> ostrelData, peerData;
    QObject::connect(&ostrel, &HelperCallMedia::dataReceived,
                     [&](const CallData& data) { ostrelData << data; });
    QObject::connect(&peer, &HelperCallMedia::dataReceived, [&](const CallData& data) { peerData << data; });
    QList<MediaParticipant> seenByOstrel;
    // Each signal carries the whole list, so the newest one replaces what was kept.
    QObject::connect(&ostrel, &HelperCallMedia::participantsChanged,
                     [&](const QList<MediaParticipant>& list) { seenByOstrel = list; });

    await(ostrel.connect(true, {.cameraOn = true}, ours["jwt"].toString(), QUrl(ours["url"].toString())));
    await(peer.connect(true, {.cameraOn = true}, theirs["jwt"].toString(), QUrl(theirs["url"].toString())));

    ASSERT_TRUE(checkUntil([&] { return receives(ostrel, identityOf(bob), kPeerTone); }));
    ASSERT_TRUE(checkUntil([&] { return receives(peer, identityOf(alice), kOstrelTone); }));
    // The two programs send the bars in opposite order. A side that was given its own picture back
    // would therefore fail here, just as it would by the tone.
    EXPECT_TRUE(barsAre(await(ostrel.reception())[identityOf(bob)]["bars"], true));
    EXPECT_TRUE(barsAre(await(peer.reception())[identityOf(alice)]["bars"], false));
    // The pictures that the views show: the peer's, and what this device sends.
    const QImage peerPicture = ostrel.videoFrame(identityOf(bob), call::VideoKind::camera);
    ASSERT_EQ(peerPicture.size(), QSize(320, 180));
    // Eight bars share 320 pixels, 40 each: x = 10 lies inside the first bar (0 to 39) and x = 310
    // inside the last (280 to 319), both away from the edges, where compression mixes neighbouring
    // colours.
    EXPECT_LT(qRed(peerPicture.pixel(10, 90)), 60) << "the peer's bars begin with black";
    EXPECT_GT(qRed(peerPicture.pixel(310, 90)), 200) << "and end with white";
    // The own picture is found under the own identity and begins with white, the other way round
    // from the peer's.
    const QImage own = ostrel.videoFrame(identityOf(alice), call::VideoKind::camera);
    ASSERT_EQ(own.size(), QSize(320, 180));
    EXPECT_GT(qRed(own.pixel(10, 90)), 200);
    // Both sides have turned on a camera and nothing else, so a picture here would mean that the
    // two kinds are mixed up.
    EXPECT_TRUE(ostrel.videoFrame(identityOf(bob), call::VideoKind::screen).isNull());
    // A helper lists its own device first, so entry 1 is the other side. The size has to be
    // asserted before that entry is read.
    ASSERT_EQ(seenByOstrel.size(), 2);
    EXPECT_EQ(seenByOstrel[1].identity, identityOf(bob));
    EXPECT_TRUE(seenByOstrel[1].encrypted);
    EXPECT_TRUE(seenByOstrel[1].camera);
    EXPECT_FALSE(seenByOstrel[1].muted);

    // Covers both ways of addressing: ostrel names no recipient and still reaches the peer, while
    // the peer names alice's identity.
    ostrel.sendData("from ostrel", {}, "ostrel.test");
    peer.sendData("from the peer", {identityOf(alice)}, "ostrel.test");
    ASSERT_TRUE(eventually([&] { return !ostrelData.isEmpty() && !peerData.isEmpty(); }));
    EXPECT_EQ(ostrelData[0],
              (CallData{.identity = identityOf(bob), .topic = "ostrel.test", .bytes = "from the peer"}));
    EXPECT_EQ(peerData[0],
              (CallData{.identity = identityOf(alice), .topic = "ostrel.test", .bytes = "from ostrel"}));

    // Counted at the server, which sees what is really carried whatever the two ends report. The
    // lower limits that follow make sure that the zero does not merely come from an idle server.
    EXPECT_EQ(rig.mediaServer().plaintextPackets(), 0);
    EXPECT_GT(rig.mediaServer().encryptedPackets(identityOf(alice)), 20);
    EXPECT_GT(rig.mediaServer().encryptedPackets(identityOf(bob)), 20);
}

TEST_F(MediaRoad, deafenedNothingIsHeardAlsoOfLaterArrivalsAndAMutedMicrophoneSendsNothing) {
    const Json ours = rig.credentials(alice, room);
    const Json theirs = rig.credentials(bob, room);
    HelperCallMedia ostrel(ostrelWithTone());
    HelperCallMedia peer(peerProgram());
    for (auto* media : {&ostrel, &peer}) {
        media->setParticipantKey(identityOf(alice), aliceKey, 0);
        media->setParticipantKey(identityOf(bob), bobKey, 0);
    }
    QList<MediaParticipant> seenByPeer;
    QObject::connect(&peer, &HelperCallMedia::participantsChanged,
                     [&](const QList<MediaParticipant>& list) { seenByPeer = list; });
    await(ostrel.connect(true, {.cameraOn = true}, ours["jwt"].toString(), QUrl(ours["url"].toString())));
    // Done before the peer connects, so the peer's audio track is one that did not exist yet when
    // deafening was set and has to be covered by it all the same.
    await(ostrel.setDeafened(true));
    await(peer.connect(true, {.cameraOn = true}, theirs["jwt"].toString(), QUrl(theirs["url"].toString())));
    // The peer's progress serves as the measure of time: once it has taken in more than 100 loud
    // frames, media is flowing in the room, and the count of 0 below says more than that nothing
    // has started yet.
    ASSERT_TRUE(checkUntil([&] { return receives(peer, identityOf(alice), kOstrelTone); }));
    SystemClock clock;
    const auto heard = [&](HelperCallMedia& media, const QString& identity) {
        return await(media.reception())[identity]["loudFrames"].toInt();
    };
    EXPECT_EQ(heard(ostrel, identityOf(bob)), 0) << "the newcomer's audio is switched off";
    EXPECT_GT(await(ostrel.reception())[identityOf(bob)]["videoFrames"].toInt(), 0) << "but not its video";

    // The count stood at 0 while deafened, so the more than 50 loud frames awaited next must have
    // come after this switch, over the connection that already exists.
    await(ostrel.setDeafened(false));
    ASSERT_TRUE(checkUntil([&] { return heard(ostrel, identityOf(bob)) > 50; }));

    await(ostrel.setMicrophone(false));
    ASSERT_TRUE(eventually([&] { return seenByPeer.size() == 2 && seenByPeer[1].muted; }));
    // The muted flag and the audio need not arrive together, so what is still on its way gets a
    // second to drain before the first count. In the two seconds after it, fewer than 10 loud
    // frames may be added.
    await(clock.sleep(1s));
    const qint64 before = heard(peer, identityOf(alice));
    await(clock.sleep(2s));
    EXPECT_LT(heard(peer, identityOf(alice)) - before, 10);
}

// A video that no view shows is held back at the server, so it is neither carried nor decoded.
TEST_F(MediaRoad, onlyTheVideosThatViewsShowAreReceivedAndACameraTurnedOffLeavesNoPicture) {
    const Json ours = rig.credentials(alice, room);
    const Json theirs = rig.credentials(bob, room);
    HelperCallMedia ostrel(ostrelWithTone());
    HelperCallMedia peer(peerProgram());
    for (auto* media : {&ostrel, &peer}) {
        media->setParticipantKey(identityOf(alice), aliceKey, 0);
        media->setParticipantKey(identityOf(bob), bobKey, 0);
    }
    const call::VideoId theirCamera{identityOf(bob), call::VideoKind::camera};
    const call::VideoId ownCamera{identityOf(alice), call::VideoKind::camera};
    // The stated return type makes the lambda hand back a Json of its own instead of whatever
    // operator[] yields from the temporary report.
    const auto seen = [&]() -> Json { return await(ostrel.reception())[identityOf(bob)]; };
    // Counts at the server what goes from bob to alice. Together with the decoded frames this
    // tells a video that is held back from one that is carried and then thrown away.
    const auto sent = [&] { return rig.mediaServer().videoPacketsSent(identityOf(bob), identityOf(alice)); };
    SystemClock clock;
    // Once nothing more arrives within half a second.
    const auto stopped = [&](const std::function<qint64()>& count) {
        // Each try compares two counts taken 500 ms apart. If they differ, the next try starts
        // afresh, so packets that still pass while the server takes in the change do not fail the
        // test.
        return checkUntil([&] {
            const qint64 before = count();
            await(clock.sleep(500ms));
            return count() == before;
        });
    };

    // Comes before connect(), so that no video is wanted at any moment and the frame count further
    // down can be expected to be exactly 0.
    ostrel.showVideos({});
    await(ostrel.connect(true, {.cameraOn = true}, ours["jwt"].toString(), QUrl(ours["url"].toString())));
    await(peer.connect(true, {.cameraOn = true}, theirs["jwt"].toString(), QUrl(theirs["url"].toString())));
    // The loud frames prove that the peer is there and its media arrives. Without this wait the
    // zeros below would also hold for a peer that has not joined yet.
    ASSERT_TRUE(checkUntil([&] { return seen()["loudFrames"].toInt() > 100; }));
    EXPECT_TRUE(stopped(sent));
    EXPECT_EQ(seen()["videoFrames"].toInt(), 0);
    EXPECT_TRUE(ostrel.videoFrame(identityOf(bob), call::VideoKind::camera).isNull());
    // The own camera follows the same rule: it is on, but as no view shows it, there is no picture
    // of it.
    EXPECT_TRUE(ostrel.videoFrame(identityOf(alice), call::VideoKind::camera).isNull());

    ostrel.showVideos({theirCamera, ownCamera});
    ASSERT_TRUE(checkUntil([&] { return seen()["videoFrames"].toInt() > 10; }));
    EXPECT_TRUE(barsAre(seen()["bars"], true));
    EXPECT_FALSE(ostrel.videoFrame(identityOf(bob), call::VideoKind::camera).isNull());
    EXPECT_FALSE(ostrel.videoFrame(identityOf(alice), call::VideoKind::camera).isNull());

    // What the views show stays the same here, so the picture must vanish through the peer's
    // switch alone and come back without another call of showVideos().
    await(peer.setCamera(false));
    EXPECT_TRUE(
        eventually([&] { return ostrel.videoFrame(identityOf(bob), call::VideoKind::camera).isNull(); }));
    await(peer.setCamera(true));
    EXPECT_TRUE(
        eventually([&] { return !ostrel.videoFrame(identityOf(bob), call::VideoKind::camera).isNull(); }));

    // Hiding is not the same as turning off: the flow stops at the server and then at the decoder,
    // but the last picture is kept, whereas setCamera(false) cleared it above.
    ostrel.showVideos({});
    EXPECT_TRUE(stopped(sent));
    EXPECT_TRUE(stopped([&] { return qint64(seen()["videoFrames"].toInt()); }));
    EXPECT_FALSE(ostrel.videoFrame(identityOf(bob), call::VideoKind::camera).isNull())
        << "the last picture stays for when it is shown again";
    EXPECT_GT(seen()["loudFrames"].toInt(), 100) << "and the call is heard all the while";
}

TEST_F(MediaRoad, anEncryptedCallReceivesNothingOfAParticipantWhoSendsInTheClear) {
    const Json ours = rig.credentials(alice, room);
    const Json theirs = rig.credentials(bob, room);
    HelperCallMedia ostrel(ostrelWithTone());
    HelperCallMedia peer(peerProgram());
    // The peer gets no keys, because it connects with encryption off; ostrel has both, so a lack
    // of keys cannot be the reason for what it leaves out.
    ostrel.setParticipantKey(identityOf(alice), aliceKey, 0);
    ostrel.setParticipantKey(identityOf(bob), bobKey, 0);
    QList<MediaParticipant> seenByOstrel;
    QList<CallData> ostrelData;
    QObject::connect(&ostrel, &HelperCallMedia::participantsChanged,
                     [&](const QList<MediaParticipant>& list) { seenByOstrel = list; });
    QObject::connect(&ostrel, &HelperCallMedia::dataReceived,
                     [&](const CallData& data) { ostrelData << data; });

    await(ostrel.connect(true, {.cameraOn = true}, ours["jwt"].toString(), QUrl(ours["url"].toString())));
    await(peer.connect(false, {.cameraOn = true}, theirs["jwt"].toString(), QUrl(theirs["url"].toString())));
    // More than 100 plaintext packets show that the peer really sends, so the zeros below mean
    // that its media was refused and not that it was silent.
    ASSERT_TRUE(checkUntil([&] { return rig.mediaServer().plaintextPackets() > 100; }));
    peer.sendData("in the clear", {}, "ostrel.test");
    ASSERT_TRUE(eventually([&] {
        // The size is tested first, since && then stops before entry 1 of a shorter list is read.
        return seenByOstrel.size() == 2 && seenByOstrel[1].identity == identityOf(bob) &&
               !seenByOstrel[1].encrypted;
    }));
    // The peer's camera is on, yet ostrel lists it as off and the peer as muted: the list tells
    // what can be received, not what is sent.
    EXPECT_FALSE(seenByOstrel[1].camera);
    EXPECT_TRUE(seenByOstrel[1].muted);
    const Json received = await(ostrel.reception())[identityOf(bob)];
    EXPECT_EQ(received["audioFrames"].toInt(), 0);
    EXPECT_EQ(received["videoFrames"].toInt(), 0);
    EXPECT_TRUE(ostrelData.isEmpty());
}

// Frames that the library cannot decrypt would decode to noise: nothing of a participant is played or shown
// until its key has come, and the views learn why they neither hear nor see it.
TEST_F(MediaRoad, aParticipantWhoseKeyHasNotComeIsNeitherHeardNorSeenButShownAsUndecryptable) {
    const Json ours = rig.credentials(alice, room);
    const Json theirs = rig.credentials(bob, room);
    HelperCallMedia ostrel(ostrelWithTone());
    HelperCallMedia peer(peerProgram());
    // Only bob's key is withheld from ostrel. The peer holds both, so it encrypts as usual and the
    // gap is on the receiving side alone.
    ostrel.setParticipantKey(identityOf(alice), aliceKey, 0);
    peer.setParticipantKey(identityOf(alice), aliceKey, 0);
    peer.setParticipantKey(identityOf(bob), bobKey, 0);
    QList<MediaParticipant> seenByOstrel;
    QObject::connect(&ostrel, &HelperCallMedia::participantsChanged,
                     [&](const QList<MediaParticipant>& list) { seenByOstrel = list; });
    // Takes the state to expect, because `!bobIs(true)` would also hold while bob is not listed at
    // all.
    const auto bobIs = [&](bool undecryptable) {
        return seenByOstrel.size() == 2 && seenByOstrel[1].identity == identityOf(bob) &&
               seenByOstrel[1].undecryptable == undecryptable;
    };

    await(ostrel.connect(true, {.cameraOn = true}, ours["jwt"].toString(), QUrl(ours["url"].toString())));
    await(peer.connect(true, {.cameraOn = true}, theirs["jwt"].toString(), QUrl(theirs["url"].toString())));
    // Enough of bob's packets must have reached the server that missing frames at ostrel come from
    // the missing key and not from a slow start.
    ASSERT_TRUE(checkUntil([&] { return rig.mediaServer().encryptedPackets(identityOf(bob)) > 200; }));
    ASSERT_TRUE(eventually([&] { return bobIs(true); }));
    const Json unkeyed = await(ostrel.reception())[identityOf(bob)];
    EXPECT_EQ(unkeyed["audioFrames"].toInt(), 0) << "nothing undecryptable is played";
    EXPECT_EQ(unkeyed["videoFrames"].toInt(), 0);
    EXPECT_TRUE(ostrel.videoFrame(identityOf(bob), call::VideoKind::camera).isNull());

    // The key arrives in the middle of the call. The mark has to go and both tone and bars have to
    // come through without a new connection.
    ostrel.setParticipantKey(identityOf(bob), bobKey, 0);
    ASSERT_TRUE(eventually([&] { return bobIs(false); }));
    ASSERT_TRUE(checkUntil([&] { return receives(ostrel, identityOf(bob), kPeerTone); }));
    EXPECT_TRUE(barsAre(await(ostrel.reception())[identityOf(bob)]["bars"], true));
}

TEST_F(MediaRoad, aMicrophoneThatTheServerDoesNotTakeIsMutedAgainAndTurningItOnFailsWithTheReason) {
    HelperCallMedia ostrel(ostrelWithTone());
    QList<MediaParticipant> seen;
    QObject::connect(&ostrel, &HelperCallMedia::participantsChanged,
                     [&](const QList<MediaParticipant>& list) { seen = list; });
    // Asked of the media server directly instead of through rig.credentials(), because the token
    // has to carry the refusal to publish.
    const QString token = rig.mediaServer().token(identityOf(alice), room, MediaServer::Publishing::refused);
    await(ostrel.connect(false, {}, token, rig.mediaServer().url()));
    // Both waits are needed, in this order: the microphone is first listed as on and muted again
    // when its publication fails. Waiting for `muted` alone could be met by a list from before the
    // attempt.
    ASSERT_TRUE(eventually([&] { return !seen.isEmpty() && !seen[0].muted; })) << "published";
    ASSERT_TRUE(eventually([&] { return seen[0].muted; }, 60s)) << "the failed publication left it on";

    auto turningOn = ostrel.setMicrophone(true);
    // Waits with the long limit of 60 s first, so that await() afterwards finds a finished result
    // and merely hands over its error.
    ASSERT_TRUE(eventually([&] { return turningOn.isFinished(); }, 60s));
    EXPECT_THROW(await(std::move(turningOn)), Error);
    EXPECT_TRUE(seen[0].muted);
    EXPECT_TRUE(ostrel.failure().isEmpty()) << "the call goes on";
}

}  // namespace
}  // namespace ostrel::test
