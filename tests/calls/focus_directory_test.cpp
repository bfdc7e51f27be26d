/*
 * Checks how a client finds the media server for calls and gets credentials for it. Requests for
 * the homeserver's discovery document pass through a scripted proxy, which can forward them, fail
 * or answer by itself, and which counts them; that count shows whether an answer came from memory.
 * Time moves only through the fake clock, so waits of minutes take none.
 */
#include "features/call/backend/focus_directory.h"

#include "features/call/backend/matrix_call_backend.h"
#include "features/call/controller/call_focus.h"
#include "support/await.h"
#include "support/call_rig.h"
#include "support/fake_clock.h"
#include "support/matrix_user.h"

namespace ostrel::test {
namespace {

using call::CallSetupError;
using call::CallSetupException;
using call::FocusDirectory;
using call::LivekitFocus;

class FocusDirectoryTest : public testing::Test {
protected:
    // The proxy keeps the homeserver's discovery document to itself unless told otherwise.
    // What the client asked while signing in does not count.
    FocusDirectoryTest() {
        // The members are built before this body runs, so alice has already signed in through the
        // proxy, and clearing afterwards drops those requests from the count.
        proxy.on("GET", kDiscovery, [](Exchange& exchange) { exchange.forward(); });
        proxy.clearRequests();
    }

    const QString kDiscovery = QStringLiteral("^/.well-known/matrix/client$");

    // The order matters: the proxy needs the rig's homeserver, alice signs in through the proxy,
    // and the directory uses the clock.
    CallRig rig;
    ScriptedServer proxy{{.upstream = rig.homeserver()}};
    MatrixUser alice{RawUser::create("alice", rig.homeserver()), {.via = proxy.url()}};
    FakeClock clock;
    FocusDirectory directory{clock};
    const LivekitFocus announced{rig.focus().toString()};
};

TEST_F(FocusDirectoryTest, theHomeserversFocusIsFoundOnceForTheRun) {
    EXPECT_EQ(await(directory.focusFor(alice.client())), announced);
    EXPECT_EQ(await(directory.focusFor(alice.client())), announced);
    EXPECT_EQ(proxy.count("GET", kDiscovery), 1);
}

TEST_F(FocusDirectoryTest, aHomeserverWithoutFocusIsAskedAgainAfterFiveMinutesAndAnUnreachableOneAtOnce) {
    proxy.on("GET", kDiscovery, script::matrixError(404, "M_NOT_FOUND"));
    EXPECT_EQ(await(directory.focusFor(alice.client())), std::nullopt);
    // The count stays at 1 after this second look-up, so the absence of a focus was remembered and
    // not asked for again.
    EXPECT_EQ(await(directory.focusFor(alice.client())), std::nullopt);
    EXPECT_EQ(proxy.count("GET", kDiscovery), 1);
    clock.advance(FocusDirectory::kForgetNoneAfter);
    EXPECT_EQ(await(directory.focusFor(alice.client())), std::nullopt);
    EXPECT_EQ(proxy.count("GET", kDiscovery), 2);

    proxy.on("GET", kDiscovery, script::matrixError(502, "M_UNKNOWN"));
    // Moves past the remembered absence first, or the 502 would never be fetched.
    clock.advance(FocusDirectory::kForgetNoneAfter);
    EXPECT_EQ(await(directory.focusFor(alice.client())), std::nullopt);
    proxy.on("GET", kDiscovery, [](Exchange& exchange) { exchange.forward(); });
    // The clock has not moved since the 502. Finding the focus now proves that a failed request,
    // unlike a 404, is not remembered, although both gave the same empty answer.
    EXPECT_EQ(await(directory.focusFor(alice.client())), announced);
}

TEST_F(FocusDirectoryTest, theTokenServiceGivesTheMediaRoomForAnOpenIdToken) {
    const auto room = matrix::RoomId(alice.raw.createRoom());
    const auto credentials = await(call::fetchSfuCredentials(alice.client(), room, announced));
    EXPECT_EQ(credentials.url, rig.mediaServer().url());
    EXPECT_FALSE(credentials.jwt.isEmpty());

    // Returns the cause of the failed fetch, or a fixed text if it succeeds, so that an unexpected
    // success shows up in the comparison.
    const auto failure = [&] {
        try {
            await(call::fetchSfuCredentials(alice.client(), room, announced));
        } catch (const CallSetupException& error) {
            EXPECT_EQ(error.error(), CallSetupError::tokenFailed);
            return error.cause();
        }
        return QStringLiteral("no failure");
    };
    rig.tokenService().once("POST", "^/sfu/get$", script::matrixError(500, "M_UNKNOWN"));
    EXPECT_EQ(failure(), "HTTP 500");
    // The status is 200 and the JSON is well formed, but an empty url is of no use and must be
    // refused like a broken body.
    rig.tokenService().once("POST", "^/sfu/get$", script::json(Json::object({{"url", ""}, {"jwt", "t"}})));
    EXPECT_EQ(failure(), "bad body");
    rig.tokenService().once("POST", "^/sfu/get$", script::cut());
    EXPECT_NE(failure(), "no failure");
    // A token is read whole, so no service may answer with more than one fits.
    rig.tokenService().once("POST", "^/sfu/get$", script::answer({200, QByteArray(100'000, ' ') + "{}"}));
    EXPECT_TRUE(failure().contains("is larger than 64 KiB"));
}

TEST_F(FocusDirectoryTest, aDiscoveryDocumentLargerThanItsKindIsNotReadWhole) {
    const Json foci = Json::object(
        {{"org.matrix.msc4143.rtc_foci",
          Json::array(
              {Json::object({{"type", "livekit"}, {"livekit_service_url", rig.focus().toString()}})})}});
    // Spaces after JSON are allowed, so the document stays valid and names a focus; only its 2 MiB
    // of padding can be why none is found. The same document without padding is accepted below.
    proxy.on("GET", kDiscovery, script::answer({200, foci.serialize() + QByteArray(2 << 20, ' ')}));
    EXPECT_EQ(await(directory.focusFor(alice.client())), std::nullopt);
    proxy.on("GET", kDiscovery, script::answer({200, foci.serialize()}));
    clock.advance(FocusDirectory::kForgetNoneAfter);
    EXPECT_EQ(await(directory.focusFor(alice.client())), announced);
}

TEST_F(FocusDirectoryTest, theViewsSeeTheLookUpRunAndAFocusThatAppearsLaterWithinHalfAMinute) {
    proxy.on("GET", kDiscovery, script::matrixError(502, "M_UNKNOWN"));
    // The media factory may return null because the watch only looks up the focus and no call is
    // opened.
    call::MatrixCallBackend backend([this](const QString&) { return &alice.client(); },
                                    [] { return std::unique_ptr<call::CallMedia>(); }, directory, clock);
    call::CallFocusWatch watch(backend, clock);
    watch.follow(alice.client());
    EXPECT_TRUE(watch.get().loading);
    ASSERT_TRUE(eventually([&] { return !watch.get().loading; }));
    EXPECT_EQ(watch.get().focus, std::nullopt);

    proxy.on("GET", kDiscovery, [](Exchange& exchange) { exchange.forward(); });
    // One second short of the retry nothing may have changed. Settling first gives a retry that
    // came too early the chance to show itself; the last second then sets off the real one.
    clock.advance(call::CallFocusWatch::kRetry - 1s);
    settle();
    EXPECT_EQ(watch.get().focus, std::nullopt);
    clock.advance(1s);
    ASSERT_TRUE(eventually([&] { return watch.get().focus.has_value(); }));
    EXPECT_EQ(watch.get().focus, announced);
    EXPECT_FALSE(watch.get().loading) << "a look-up again keeps what the views show";
}

}  // namespace
}  // namespace ostrel::test
