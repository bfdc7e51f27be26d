/*
 * Drives the call key manager through membership changes and watches its two outputs: keys sent to
 * other devices, and keys installed in the media. A fake transport records each send and can
 * report devices as unreachable or withheld; a fake clock makes key age, the delay before use and
 * the retry exact. Each test first announces the members, then advances time or delivers a key,
 * and compares what was sent or installed. The own key and keys received from others end up in the
 * same `installed` list, told apart by identity.
 */
#include "features/call/keys/call_key_manager.h"

#include "base/error.h"
#include "calls/console_lines.h"
#include "support/await.h"
#include "support/fake_clock.h"

namespace ostrel::test {
namespace {

using namespace call;
using matrix::RoomId;
using matrix::UserId;

const RoomId room("!call:example.org");
const UserId me("@me:example.org");
const UserId other("@other:example.org");

// Sorts recipients into three groups: sent, withheld, and unreachable. The last group appears in
// neither list of the delivery, which is how the manager learns that a device is still owed a key.
// A device named in both string lists counts as withheld.
class FakeKeyTransport final : public CallKeyTransport {
public:
    QList<std::pair<QList<KeyRecipient>, Json>> sent;
    /// Devices that cannot be reached.
    QStringList unknown;
    /// Devices that the room's keys are withheld from.
    QStringList untrusted;

    Task<KeyDelivery> send(QList<KeyRecipient> recipients, Json content) override {
        KeyDelivery delivery;
        for (const auto& recipient : recipients) {
            if (untrusted.contains(recipient.deviceId))
                delivery.withheld << recipient;
            else if (!unknown.contains(recipient.deviceId))
                delivery.sent << recipient;
        }
        // Recorded even if no recipient was reached, so the length of `sent` counts attempts and
        // not just deliveries.
        sent.append({delivery.sent, content});
        co_return delivery;
    }
    void deliver(const UserId& sender, const QString& device, const Json& content) {
        emit received(sender, device, content);
    }
};

// `since` tells one stay of a device from the next: the same device with another value has joined
// again. The expiry lies so far off that it plays no part in these tests.
CallMember member(const UserId& user, const QString& device, qint64 since = 1) {
    return {.sender = user, .deviceId = device, .createdTs = since, .expiresAt = qint64(1) << 50};
}

class CallKeyManagerTest : public testing::Test {
protected:
    CallKeyManagerTest() { manager.start(); }

    // The update runs as a detached task, so it has to settle before a test can look at what was
    // sent or installed.
    void members(QList<CallMember> list) {
        manager.onMembersChanged(std::move(list)).detach();
        settle();
    }
    // At least one send must have happened, because `last()` requires a list that is not empty.
    int lastSentIndex() const { return int(transport.sent.last().second["media_key"]["index"].toInt()); }
    // Leaves out the key bytes, which are random; the identity and the index are enough to follow
    // the own key's changes.
    QList<std::tuple<QString, int>> ownInstalls() const {
        QList<std::tuple<QString, int>> own;
        for (const auto& [identity, key, index] : installed) {
            if (identity == "@me:example.org:MINE") own.append({identity, index});
        }
        return own;
    }

    FakeClock clock;
    FakeKeyTransport transport;
    QList<std::tuple<QString, QByteArray, int>> installed;
    /// The media refuses keys of this device.
    QString refusedDevice;
    // Declared after the transport, the clock and the lists its callback writes to. Members are
    // built in order and destroyed in reverse, so the manager does not outlive what it refers to.
    CallKeyManager manager{room,
                           me,
                           "MINE",
                           transport,
                           [this](const QString& identity, const QByteArray& key, int index) {
                               // Thrown before the append, so a refused key leaves no entry in
                               // `installed`. The colon makes the whole device name match, not
                               // just its ending.
                               if (!refusedDevice.isEmpty() && identity.endsWith(':' + refusedDevice))
                                   throw Error("The media refused the key");
                               installed.append({identity, key, index});
                           },
                           clock};
    const CallMember self = member(me, "MINE");
};

// With nobody else in the call there is no one to send to and no one to wait for, so the key with
// index 0 is in use without any advance of the clock.
TEST_F(CallKeyManagerTest, alonePutsAFirstKeyToUseAtOnce) {
    members({self});
    EXPECT_TRUE(transport.sent.isEmpty());
    ASSERT_EQ(installed.size(), 1);
    EXPECT_EQ(std::get<2>(installed[0]), 0);
    EXPECT_EQ(std::get<1>(installed[0]).size(), 16);
}

// The timeline runs from the first update: TWO joins at 5 s and receives the existing key, and
// THREE joins at 12 s, when the key is too old to share. The new key goes to all three at once,
// but the own media changes to it at 13 s.
TEST_F(CallKeyManagerTest, aJoinerWithinTenSecondsGetsTheCurrentKeyAndALaterOneANewKeyUsedASecondAfter) {
    members({self, member(other, "ONE")});
    clock.advance(1s);
    ASSERT_EQ(ownInstalls().size(), 1);
    const QByteArray first = std::get<1>(installed.last());

    clock.advance(4s);
    members({self, member(other, "ONE"), member(other, "TWO")});
    // The current key goes to the newcomer alone; ONE already holds it.
    EXPECT_EQ(transport.sent.last().first, (QList<KeyRecipient>{{other, "TWO", 1}}));
    EXPECT_EQ(lastSentIndex(), 0);
    EXPECT_EQ(transport.sent.last().second["media_key"]["key"].toString(),
              QString::fromLatin1(first.toBase64()));
    EXPECT_EQ(ownInstalls().size(), 1) << "no new key";

    clock.advance(7s);
    members({self, member(other, "ONE"), member(other, "TWO"), member(other, "THREE")});
    EXPECT_EQ(transport.sent.last().first.size(), 3);
    EXPECT_EQ(lastSentIndex(), 1);
    clock.advance(999ms);
    EXPECT_EQ(ownInstalls().size(), 1) << "the others need a moment to install it";
    clock.advance(1ms);
    EXPECT_EQ(ownInstalls().last(), std::tuple(QString("@me:example.org:MINE"), 1));
}

// A device that left still knows the old key, so those who stay need another. Joining again counts
// as leaving and joining, even though the device name is the same, because `since` went from 1 to
// 7.
TEST_F(CallKeyManagerTest, aLeaverOrARejoinerCausesANewKeyAndAfter254ComesZero) {
    members({self, member(other, "ONE"), member(other, "TWO")});
    clock.advance(1s);
    members({self, member(other, "ONE")});
    EXPECT_EQ(lastSentIndex(), 1);
    EXPECT_EQ(transport.sent.last().first, (QList<KeyRecipient>{{other, "ONE", 1}}));
    clock.advance(1s);
    members({self, member(other, "ONE", 7)});
    EXPECT_EQ(lastSentIndex(), 2) << "a device that joined again";

    // Each new `since` forces one more key. The second between the updates lets the previous key
    // come into use first.
    for (qint64 since = 8; manager.keyIndex() != 254; ++since) {
        clock.advance(1s);
        members({self, member(other, "ONE", since)});
    }
    clock.advance(1s);
    // The last other member leaves: a new key is due although there is nobody to send it to, and
    // its index goes from 254 to 0.
    members({self});
    clock.advance(1s);
    EXPECT_EQ(manager.keyIndex(), 0) << "never 255, on which a Windows device fails";
    EXPECT_EQ(std::get<2>(installed.last()), 0);
}

// TWO is left out of the first delivery, so it must not be noted as a holder; otherwise it would
// stay without a key. The retry sends to TWO alone, with the key ONE already has.
TEST_F(CallKeyManagerTest, devicesThatCouldNotBeReachedAreTriedAgainAndDoNotCountAsHolders) {
    transport.unknown = {"TWO"};
    members({self, member(other, "ONE"), member(other, "TWO")});
    EXPECT_EQ(transport.sent.last().first, (QList<KeyRecipient>{{other, "ONE", 1}}));
    transport.unknown.clear();
    clock.advance(CallKeyManager::kRetryUnsent);
    EXPECT_EQ(transport.sent.last().first, (QList<KeyRecipient>{{other, "TWO", 1}}));
    EXPECT_EQ(lastSentIndex(), 0) << "still young: the same key";
}

// Withheld is a final answer, unlike unreachable. If PLANTED counted as a newcomer at each update,
// the 30 s old key would be replaced every time, for a device that cannot receive it anyway.
TEST_F(CallKeyManagerTest, devicesThatTheRoomsKeysAreWithheldFromAreNotAskedAgainNorDoTheyCauseNewKeys) {
    transport.untrusted = {"PLANTED"};
    members({self, member(other, "ONE"), member(other, "PLANTED")});
    EXPECT_EQ(transport.sent.last().first, (QList<KeyRecipient>{{other, "ONE", 1}}));
    const auto sends = transport.sent.size();
    clock.advance(CallKeyManager::kRetryUnsent);
    clock.advance(30s);
    members({self, member(other, "ONE"), member(other, "PLANTED")});
    EXPECT_EQ(transport.sent.size(), sends) << "no retry, and the key stays";
    EXPECT_EQ(manager.keyIndex(), 0);
}

// One refused key must not end the handling of later ones: the error becomes a console line, and
// TWO's key is installed after it.
TEST_F(CallKeyManagerTest, aKeyThatTheMediaRefusesIsWrittenToTheConsoleAndTheNextAreInstalled) {
    members({self, member(other, "ONE"), member(other, "TWO")});
    refusedDevice = "ONE";
    const ConsoleLines console;
    transport.deliver(other, "ONE", buildKeyContent("ONE", 3, QByteArray(16, 'x'), room, other, 0));
    EXPECT_TRUE(console.told("Ostrel: call key not applied (", "The media refused the key"));
    transport.deliver(other, "TWO", buildKeyContent("TWO", 4, QByteArray(16, 'y'), room, other, 0));
    EXPECT_EQ(installed.last(), std::tuple(QString("@other:example.org:TWO"), QByteArray(16, 'y'), 4));
}

TEST_F(CallKeyManagerTest, onlyKeysFromTheDeviceTheyNameAndFromMembersAreInstalled) {
    members({self, member(other, "ONE")});
    const auto keyOf = [](const QString& device, int index) {
        return buildKeyContent(device, index, QByteArray(16, 'x'), room, other, 0);
    };
    transport.deliver(other, "ONE", keyOf("ONE", 4));
    EXPECT_EQ(installed.last(), std::tuple(QString("@other:example.org:ONE"), QByteArray(16, 'x'), 4));
    const auto count = installed.size();
    // The sending device is TWO, but the content names ONE. Accepting it would let one device
    // replace the key of another.
    transport.deliver(other, "TWO", keyOf("ONE", 5));
    EXPECT_EQ(installed.size(), count) << "another device of the sender claims ONE";

    // Keys and memberships travel separately, so a key may come first. It is kept and installed
    // once LATE is a member, without being sent again.
    transport.deliver(other, "LATE", keyOf("LATE", 6));
    EXPECT_EQ(installed.size(), count) << "not a member yet";
    clock.advance(1s);
    members({self, member(other, "ONE"), member(other, "LATE")});
    // Searches the whole list, since the own key may be installed around the same time and the
    // last entry need not be LATE's.
    ASSERT_TRUE(std::ranges::any_of(installed, [](const auto& entry) {
        return std::get<0>(entry) == "@other:example.org:LATE" && std::get<2>(entry) == 6;
    }));
}

// At 11 s the first key is too old to share, so ONE's arrival leaves a new own key waiting for its
// moment of use. `stop` has to cancel that wait, and keys that arrive afterwards are ignored too.
TEST_F(CallKeyManagerTest, afterStopNoOwnKeyIsInstalled) {
    members({self});
    const auto count = installed.size();
    clock.advance(11s);
    members({self, member(other, "ONE")});
    manager.stop();
    clock.advance(CallKeyManager::kUseNewKeyAfter);
    EXPECT_EQ(installed.size(), count);
    transport.deliver(other, "ONE", buildKeyContent("ONE", 1, QByteArray(16, 'x'), room, other, 0));
    EXPECT_EQ(installed.size(), count);
}

}  // namespace
}  // namespace ostrel::test
