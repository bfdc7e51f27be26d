/*
 * Checks the formats and the pure arithmetic of remote control without a call, an account or a
 * clock. The frame tests seal with one fixed key set and mostly alter one thing at a time, so that
 * a refusal points at a single rule. Malformed input from the wire has to come back as nullopt,
 * while sealing a frame with bad fields throws. The limits and the geometry are fed plain numbers,
 * times included, so each result can be worked out by hand.
 */
#include "features/call/remote_control/rc_protocol.h"

#include "base/digest.h"

namespace ostrel::test {
namespace {

using namespace call;

const QString controller = "@kim:example.org:KIM";
const QString sharer = "@lou:example.org:LOU";
const matrix::RoomId room("!call:example.org");
const QByteArray sessionId(16, '\x05');
const RcKeys keys(QByteArray(32, '\x2A'));

// The default body holds 0.25, the text that the sealing test looks for in the sealed bytes.
RcFrame inputFrame(quint64 counter, Json body = Json::object({{"i", RcPointerMove{0.5, 0.25}}})) {
    return {.direction = RcDirection::toSharer,
            .type = RcFrameType::input,
            .sessionId = sessionId,
            .counter = counter,
            .body = std::move(body)};
}

/// The same frame with its header changed and its tag made right again, as only a holder of the keys can.
QByteArray resigned(QByteArray frame, qsizetype offset, char value) {
    frame[offset] = value;
    // The old tag is cut off and a new one made over the changed bytes. With a stale tag the frame
    // could be refused for the tag alone, and the checks of version, direction and type would go
    // untested.
    frame.chop(kRcTagBytes);
    return frame + hmacSha256(keys.mac, frame);
}

TEST(RcFrames, openWhatWasSealedAndNothingElse) {
    // The counter is 4294967298, above 32 bits. Cut to 32 bits it would come back as 2 and the
    // comparison below would fail.
    const RcFrame frame = inputFrame(0x1'0000'0002);
    const QByteArray sealed = sealFrame(frame, keys);
    EXPECT_TRUE(isRcFrame(sealed));
    EXPECT_EQ(openFrame(sealed, keys), frame);
    EXPECT_FALSE(sealed.contains("0.25"));
    // Equal bodies under counters 1 and 2 must not begin with the same ciphertext, so the counter
    // has to enter the encryption and not just the header.
    EXPECT_NE(sealFrame(inputFrame(1), keys).sliced(kRcHeaderBytes, 8),
              sealFrame(inputFrame(2), keys).sliced(kRcHeaderBytes, 8));

    QByteArray flipped = sealed;
    flipped[kRcHeaderBytes + 3] = static_cast<char>(flipped[kRcHeaderBytes + 3] ^ 1);
    // Each row breaks one rule. The row of 60 bytes has the right first two bytes but is shorter
    // than the smallest frame, which is 63 bytes.
    const struct {
        const char* what;
        QByteArray bytes;
    } refused[] = {
        {"a flipped bit of the ciphertext", flipped},
        {"another secret's keys", sealFrame(frame, RcKeys(QByteArray(32, 'x')))},
        {"version 2", resigned(sealed, 2, 2)},
        {"direction 2", resigned(sealed, 3, 2)},
        {"type 4", resigned(sealed, 4, 4)},
        {"60 bytes", QByteArray("OR") + QByteArray(58, 0)},
        {"8193 bytes", sealFrame(inputFrame(1, Json::object({{"p", QString(8124, u'a')}})), keys)},
        {"no magic", QByteArray("XR") + sealed.sliced(2)},
    };
    for (const auto& [what, bytes] : refused) EXPECT_EQ(openFrame(bytes, keys), std::nullopt) << what;

    // An empty body {} of 2 bytes gives 63, so header and tag take 61. The object around p adds 8
    // bytes to its text: 8124 + 8 + 61 = 8193 is one too many, and 8123 gives 8192, the largest
    // frame that opens.
    EXPECT_EQ(sealFrame(inputFrame(1, Json::object({{"p", QString(8124, u'a')}})), keys).size(), 8193);
    EXPECT_TRUE(openFrame(sealFrame(inputFrame(1, Json::object({{"p", QString(8123, u'a')}})), keys), keys));
    const QByteArray smallest = sealFrame(inputFrame(1, Json::object()), keys);
    EXPECT_EQ(smallest.size(), 63);
    EXPECT_TRUE(openFrame(smallest, keys));
    // Sealing reports a caller's mistake by throwing: counter 0, which the replay guard refuses
    // too, and a session id of 15 bytes instead of 16.
    EXPECT_THROW(sealFrame(inputFrame(0), keys), std::invalid_argument);
    RcFrame shortId = frame;
    shortId.sessionId.chop(1);
    EXPECT_THROW(sealFrame(shortId, keys), std::invalid_argument);
}

TEST(RcSignals, decodeOnlyWhatIsWellFormed) {
    const RcSignal deny{.type = RcSignalType::deny, .requestId = "r1", .reason = RcDenyReason::busy};
    EXPECT_EQ(deny.encode(), R"({"type":"deny","request_id":"r1","reason":"busy"})");
    EXPECT_EQ(RcSignal::decode(deny.encode()), deny);
    // An unknown reason falls back to declined, so the deny itself still counts. A reason on a
    // cancel is dropped without refusing the signal.
    EXPECT_EQ(RcSignal::decode(R"({"type":"deny","request_id":"r1","reason":"bored"})")->reason,
              RcDenyReason::declined);
    EXPECT_EQ(RcSignal::decode(R"({"type":"cancel","request_id":"r1","reason":"busy"})")->reason,
              std::nullopt);

    // Well formed except for its length, so the size limit is what refuses it. The check after the
    // loop proves that it really exceeds that limit.
    const QByteArray padded = R"({"type":"request","request_id":"r1","x":")" + QByteArray(1000, 'a') + "\"}";
    // Refused in turn are a leading space, an id of 65 characters, an empty id, a type that is no
    // signal, broken UTF-8 (C3 needs a continuation byte and 28 is none) and the long one.
    for (const QByteArray& bytes : {
             QByteArray(R"( {"type":"request","request_id":"r1"})"),
             QByteArray(R"({"type":"request","request_id":")") + QByteArray(65, 'a') + "\"}",
             QByteArray(R"({"type":"request","request_id":""})"),
             QByteArray(R"({"type":"grant","request_id":"r1"})"),
             QByteArray("{\"type\":\"request\",\"request_id\":\"\xC3\x28\"}"),
             padded,
         })
        EXPECT_EQ(RcSignal::decode(bytes), std::nullopt) << bytes.left(60).constData();
    EXPECT_GT(padded.size(), kRcMaxSignalBytes);
}

TEST(RcInputs, areClampedOrRefused) {
    const auto decoded = [](const char* json) { return RcInput::fromJson(Json::parse(json)); };
    // Numbers out of range are pulled to the nearest bound: x 1.5 becomes 1, y -2 becomes 0, and a
    // wheel step of 100 becomes 20.
    EXPECT_EQ(decoded(R"({"k":"m","x":1.5,"y":-2})"), (RcInput{RcPointerMove{1, 0}}));
    EXPECT_EQ(decoded(R"({"k":"w","dx":0,"dy":100})"), (RcInput{RcWheel{0, 20}}));
    EXPECT_EQ(decoded(R"({"k":"b","b":2,"d":true,"x":0,"y":1})"),
              (RcInput{RcPointerButton{RcButton::middle, true, 0, 1}}));
    // The code may use all 32 bits, and a null text reads the same as no text.
    EXPECT_EQ(decoded(R"({"k":"key","c":4294967295,"d":false,"t":null})"),
              (RcInput{RcKey{0xFFFFFFFF, false}}));
    // Unlike positions, these have no sensible nearest value: an empty text or one of 17
    // characters, a negative or fractional code, button 3, a number for a boolean, a string for a
    // number, an unknown kind and a bare array.
    for (const char* refused :
         {R"({"k":"key","c":4,"d":true,"t":""})", R"({"k":"key","c":4,"d":true,"t":"12345678901234567"})",
          R"({"k":"key","c":-1,"d":true})", R"({"k":"key","c":4.5,"d":true})",
          R"({"k":"b","b":3,"d":true,"x":0,"y":0})", R"({"k":"b","b":0,"d":1,"x":0,"y":0})",
          R"({"k":"m","x":"0","y":0})", R"({"k":"z"})", R"([1])"})
        EXPECT_EQ(decoded(refused), std::nullopt) << refused;

    const RcInput key{RcKey{.code = 8, .down = true, .text = u"é"_qs}};
    EXPECT_EQ(RcInput::fromJson(key.toJson()), key);
    EXPECT_EQ(key.toJson().serialize(), R"({"k":"key","c":8,"d":true,"t":"é"})");
}

TEST(RcGrants, answerOnlyTheirOwnRequest) {
    const RcGrant grant{.requestId = "r1",
                        .sessionId = sessionId,
                        .secret = QByteArray(32, 'k'),
                        .surface = QSizeF(1920, 1080)};
    const Json content = buildGrantContent(controller, grant, room, sharer);
    EXPECT_EQ(parseGrantContent(content, controller, "r1", room, sharer), grant);
    // The content is intact here. It is refused because the reader names another controller, and
    // below because it waits for another request.
    EXPECT_EQ(parseGrantContent(content, sharer, "r1", room, sharer), std::nullopt);
    EXPECT_EQ(parseGrantContent(content, controller, "r2", room, sharer), std::nullopt);

    Json shortSecret = content;
    shortSecret.set("secret", QString::fromLatin1(QByteArray(31, 'k').toBase64()));
    EXPECT_EQ(parseGrantContent(shortSecret, controller, "r1", room, sharer), std::nullopt);
    Json noSurface = content;
    // A width of 0 costs the grant just its surface, since the session can run without one. A
    // secret of 31 bytes costs the whole grant.
    noSurface.set("surface", Json::object({{"w", 0}, {"h", 10}}));
    EXPECT_EQ(parseGrantContent(noSurface, controller, "r1", room, sharer), grant.withSurface(std::nullopt));
}

TEST(RcLimits, theBucketLetsThreeHundredASecondAndTheGuardEachCounterOnce) {
    TokenBucket bucket(1000);
    int passed = 0;
    for (int i = 0; i < 301; ++i) passed += bucket.take(1000);
    EXPECT_EQ(passed, 300);
    // Ten milliseconds at 300 a second refill 3 tokens, so three takes pass and the fourth fails.
    EXPECT_TRUE(bucket.take(1010));
    EXPECT_TRUE(bucket.take(1010));
    EXPECT_TRUE(bucket.take(1010));
    EXPECT_FALSE(bucket.take(1010));
    EXPECT_FALSE(bucket.take(500));  // a clock that went back adds nothing

    ReplayGuard guard;
    EXPECT_FALSE(guard.accept(0));
    EXPECT_TRUE(guard.accept(1));
    // Gaps are allowed, so 5 may follow 1. Afterwards 3 is refused although it was never seen,
    // because a counter must exceed the highest one accepted.
    EXPECT_TRUE(guard.accept(5));
    EXPECT_FALSE(guard.accept(5));
    EXPECT_FALSE(guard.accept(3));
}

TEST(RcGeometry, mapsTheViewToTheSurfaceAndTheDesk) {
    // The height limits the scale: 500 / 1080 = 0.463 makes the picture 888.89 wide, and the
    // remaining 111.11 is split into margins of 55.56.
    const RcRect shown = containRect({1000, 500}, QSizeF(1920, 1080));
    EXPECT_NEAR(shown.left, 55.56, 0.01);
    EXPECT_NEAR(shown.right, 944.44, 0.01);
    EXPECT_EQ(shown.top, 0);
    EXPECT_EQ(shown.bottom, 500);
    EXPECT_EQ(containRect({1000, 500}, std::nullopt), (RcRect{0, 0, 1000, 500}));
    // A point left of the picture and below it is clamped to the nearest corner.
    EXPECT_EQ(normalizeIn(shown, {0, 600}), QPointF(0, 1));

    const RcRect screen{0, 0, 1920, 1080};
    // 1 means the last pixel, 1919, because 1920 would already lie outside the surface.
    EXPECT_EQ(surfacePixel(screen, 1, 1), QPoint(1919, 1079));
    EXPECT_EQ(surfacePixel(screen, 0, 0), QPoint(0, 0));
    // A second screen on the left makes the desk start at -1920. Its first pixel maps to 0 and its
    // last, 1919, to 65535, so the span divided by is 3839 and not 3840.
    const RcRect desk{-1920, 0, 1920, 1080};
    EXPECT_EQ(virtualDeskAbsolute(-1920, 0, desk), QPoint(0, 0));
    EXPECT_EQ(virtualDeskAbsolute(1919, 1079, desk), QPoint(65535, 65535));
}

TEST(RcIdentities, nameTheirDevice) {
    EXPECT_EQ(deviceIdOfIdentity(controller), "KIM");
    // The user id has a colon of its own, so the last part names a device only when a second colon
    // and a text after it follow.
    EXPECT_EQ(deviceIdOfIdentity("@kim:example.org"), std::nullopt);
    EXPECT_EQ(deviceIdOfIdentity("@kim:example.org:"), std::nullopt);
    EXPECT_EQ(deviceIdOfIdentity("kim:example.org:KIM"), std::nullopt);
    EXPECT_EQ(randomRequestId().size(), 24);
    EXPECT_NE(randomRequestId(), randomRequestId());
}

}  // namespace
}  // namespace ostrel::test
