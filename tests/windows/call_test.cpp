#include <gtest/gtest.h>

#include <QProcess>

#include "base/digest.h"
#include "features/call/keys/call_keys.h"
#include "support/await.h"
#include "support/printers.h"
#include "windows/peers.h"

namespace ostrel::test {
namespace {

constexpr int kHelperTone = 440;
const QString kHelper = "@ostrel:test:WINDOWS";
const QString kPeer = "@peer:test:LINUX";

/// Whether `side` went on hearing and seeing `identity` since it had received `before` from it.
bool hearsAgain(MediaSide& side, const QString& identity, const Json& before) {
    const Json from = side.receivedFrom(identity);
    return from["loudFrames"].toInt() > before["loudFrames"].toInt() + 100 &&
           from["videoFrames"].toInt() > before["videoFrames"].toInt() + 10;
}

/// ostrel-media.exe from the package, started by the name that the application gives it.
class Helper final : public MediaSide {
public:
    Helper() {
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _process.start(packageFolder() + "/ostrel-media", {"--test-tone", QString::number(kHelperTone)});
    }
    ~Helper() override {
        _process.kill();
        _process.waitForFinished();
    }
    QProcess& process() { return _process; }

protected:
    void send(const QByteArray& frame) override { _process.write(frame); }
    QByteArray output() override {
        _output += _process.readAllStandardOutput();
        return _output;
    }

private:
    QProcess _process;
    QByteArray _output;
};

class Call : public testing::Test {
protected:
    QByteArray helperKey = secureRandomBytes(16);
    QByteArray peerKey = secureRandomBytes(16);
    CallPeer peer;
    Helper helper;

    void join(int keyIndex) {
        const QString room = uniqueName("call");
        helper.join(room, kHelper, kPeer, helperKey, peerKey, keyIndex);
        peer.join(room, kPeer, kHelper, peerKey, helperKey, keyIndex);
    }
    void sendData() {
        helper.sendData("from Windows", kPeer);
        peer.sendData("from Linux", kHelper);
    }
};

TEST_F(Call, CarriesEncryptedAudioVideoAndDataBothWays) {
    join(0);
    ASSERT_TRUE(checkUntil([&] {
        sendData();
        return hears(helper, kPeer, kPeerTone) && hears(peer, kHelper, kHelperTone);
    })) << "Windows received "
        << helper.reception().serialize().toStdString() << ", Linux "
        << peer.reception().serialize().toStdString();
    EXPECT_TRUE(barsAre(helper.receivedFrom(kPeer)["bars"], true));
    EXPECT_TRUE(barsAre(peer.receivedFrom(kHelper)["bars"], false));

    const Json counts = mediaServerCounts();
    EXPECT_EQ(plaintextPackets(counts), 0) << counts.serialize().toStdString();
    EXPECT_GT(counts["data"][kHelper]["encrypted"].toInt(), 0);
    EXPECT_EQ(helper.process().state(), QProcess::Running);
}

// Each side makes a new key, as on every change of the call's members, the other installing it first as it
// would when the key arrives; the indexes follow the rule of the calls' keys, and so pass 254 and begin
// again.
TEST_F(Call, GoesOnThroughTheKeysWrappingRound) {
    join(0);
    ASSERT_TRUE(checkUntil([&] {
        sendData();
        return hears(helper, kPeer, kPeerTone) && hears(peer, kHelper, kHelperTone);
    }));
    constexpr int kRotations = 260;
    int index = 0;
    for (int rotation = 1; rotation <= kRotations; ++rotation) {
        index = call::nextKeyIndex(index);
        helperKey = secureRandomBytes(16);
        peerKey = secureRandomBytes(16);
        helper.setKey(kPeer, index, peerKey);
        peer.setKey(kHelper, index, helperKey);
        helper.answerTo(helper.setKey(kHelper, index, helperKey), "setKey");
        peer.answerTo(peer.setKey(kPeer, index, peerKey), "setKey");
        ASSERT_EQ(helper.process().state(), QProcess::Running) << "at key index " << index;
    }
    EXPECT_EQ(index, kRotations - call::kOwnKeyIndexCount);

    const Json windowsHad = helper.receivedFrom(kPeer);
    const Json linuxHad = peer.receivedFrom(kHelper);
    EXPECT_TRUE(checkUntil([&] {
        return hearsAgain(helper, kPeer, windowsHad) && hearsAgain(peer, kHelper, linuxHad);
    })) << "Windows received "
        << helper.reception().serialize().toStdString() << ", Linux "
        << peer.reception().serialize().toStdString();
    EXPECT_EQ(plaintextPackets(mediaServerCounts()), 0);
    EXPECT_EQ(helper.process().state(), QProcess::Running);
}

// Ostrel's own keys never reach index 255, but another client's may. The Windows library would read such a
// frame beyond its keys; with a ring that ends before 255 it only refuses it, and the call goes on.
TEST_F(Call, SurvivesAPeerThatSendsUnderKeyIndex255AndHearsItAgainUnderItsNextKey) {
    join(0);
    ASSERT_TRUE(checkUntil([&] {
        sendData();
        return hears(helper, kPeer, kPeerTone) && hears(peer, kHelper, kHelperTone);
    }));

    constexpr int kLastIndex = 255;
    peerKey = secureRandomBytes(16);
    helper.setKey(kPeer, kLastIndex, peerKey);
    peer.answerTo(peer.setKey(kPeer, kLastIndex, peerKey), "setKey");
    const Json before = helper.receivedFrom(kPeer);
    // The while in which the peer sends under 255: long enough for Linux to hear a good deal more of Windows.
    const Json linuxHad = peer.receivedFrom(kHelper);
    ASSERT_TRUE(checkUntil([&] { return hearsAgain(peer, kHelper, linuxHad); }));
    EXPECT_EQ(helper.process().state(), QProcess::Running);
    EXPECT_LE(helper.receivedFrom(kPeer)["audioFrames"].toInt(), before["audioFrames"].toInt() + 50)
        << "nothing under index 255 is played";

    peerKey = secureRandomBytes(16);
    helper.setKey(kPeer, 0, peerKey);
    peer.answerTo(peer.setKey(kPeer, 0, peerKey), "setKey");
    const Json had = helper.receivedFrom(kPeer);
    EXPECT_TRUE(checkUntil([&] { return hearsAgain(helper, kPeer, had); }))
        << "Windows received " << helper.reception().serialize().toStdString();
    EXPECT_EQ(helper.process().state(), QProcess::Running);
}

TEST_F(Call, EndsForTheOthersWhenTheHelperIsKilled) {
    join(0);
    ASSERT_TRUE(checkUntil([&] { return peer.participants().contains(kHelper); }));
    helper.process().kill();
    EXPECT_TRUE(checkUntil([&] { return !peer.participants().contains(kHelper); }));
}

}  // namespace
}  // namespace ostrel::test
