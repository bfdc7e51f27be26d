/*
 * Checks that the call's keys keep to the devices that the room's keys would go to, in both
 * directions. Alice sends one key to both of Bob's devices in a single call and learns which was
 * served and which was withheld. Then both devices send her a key, and the transport passes on the
 * one from the device that Bob's identity has signed.
 */
#include "features/call/backend/olm_key_transport.h"

#include "features/call/keys/call_keys.h"
#include "matrix/crypto/crypto_session.h"
#include "support/await.h"
#include "support/call_rig.h"
#include "support/crypto_device.h"
#include "support/forged_device.h"

namespace ostrel::test {
namespace {

using namespace call;
using matrix::UserId;

/// Alice has verified Bob's identity; the server lists, beside Bob's genuine device, one that his identity
/// never signed, which a hostile server could plant to listen in with a media server of its own.
class OlmKeyTransportTest : public testing::Test {
protected:
    // The order matters: Bob's identity has to be published by bootstrap() and fetched by lookUp()
    // before alice can sign it. The planted device is published after that, so a second lookUp()
    // is needed for her directory to know it.
    OlmKeyTransportTest() {
        bob.join(room);
        alice.bootstrap();
        genuine.bootstrap();
        alice.lookUp(bob.id, genuine.keys().id);
        await(alice.crypto().session().crossSigning.signIdentity(
            UserId(bob.id), alice.directory().keysOf(UserId(bob.id)).identity));
        planted.publish();
        alice.lookUp(bob.id, planted.user.deviceId);
    }

    // The content names the very device that sends it, so a key from the planted device is not
    // dropped over a mismatch within the content.
    Json keyFrom(const QString& device) const {
        return buildKeyContent(device, 0, QByteArray(16, 'k'), matrix::RoomId(room), UserId(bob.id), 0);
    }

    CallRig rig;
    CryptoDevice alice{RawUser::create("alice", rig.homeserver())};
    RawUser bob = RawUser::create("bob", rig.homeserver());
    QString room = alice.user.createEncryptedRoom({bob.id});
    // Both devices belong to Bob's account: this one uses his first login, the planted one a
    // second.
    CryptoDevice genuine{bob};
    ForgedDevice planted{bob.loginAgain()};
    OlmKeyTransport transport{alice.client()};
};

TEST_F(OlmKeyTransportTest, theCallsKeysGoToAndComeFromOnlyTheDevicesThatTheRoomsKeysGoTo) {
    const auto plantedKeys = alice.directory().device(UserId(bob.id), planted.user.deviceId);
    // Fatal, because the next line dereferences it.
    ASSERT_TRUE(plantedKeys);
    ASSERT_FALSE(alice.directory().mayEncryptTo(*plantedKeys)) << "the room's keys are withheld from it";

    const KeyRecipient toGenuine{UserId(bob.id), genuine.keys().id, 1};
    const KeyRecipient toPlanted{UserId(bob.id), planted.user.deviceId, 1};
    const Json content =
        buildKeyContent(alice.keys().id, 0, QByteArray(16, 'a'), matrix::RoomId(room), alice.userId(), 0);
    const KeyDelivery delivery = await(transport.send({toGenuine, toPlanted}, content));
    EXPECT_EQ(delivery.sent, QList{toGenuine});
    EXPECT_EQ(delivery.withheld, QList{toPlanted});
    ASSERT_TRUE(checkUntil([&] {
        genuine.catchUp();
        return std::ranges::any_of(genuine.toDeviceEvents, [](const matrix::ToDeviceEvent& event) {
            return event.type == QLatin1String(kCallKeysType);
        });
    }));
    // Read only after the genuine device has its key, as a key for the planted one would have gone
    // out in the same call of send().
    for (const Json& event : planted.received())
        EXPECT_NE(event["type"].toString(), QLatin1String(kCallKeysType));

    QStringList from;
    QObject::connect(&transport, &CallKeyTransport::received, &transport,
                     [&](const UserId&, const QString& device, const Json&) { from << device; });
    // Sent and received in this order, the genuine key also serves as the end mark: once it has
    // come out of the transport, the missing planted key is not just late.
    planted.send(alice.keys(), QString::fromLatin1(kCallKeysType), keyFrom(planted.user.deviceId));
    await(genuine.crypto().sendToDevices({alice.keys()}, QString::fromLatin1(kCallKeysType),
                                         keyFrom(genuine.keys().id)));
    ASSERT_TRUE(checkUntil([&] {
        alice.catchUp();
        return !from.isEmpty();
    }));
    EXPECT_EQ(from, QStringList{genuine.keys().id}) << "the planted device's key came first, and was dropped";
}

}  // namespace
}  // namespace ostrel::test
