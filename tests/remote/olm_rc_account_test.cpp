// The grant between two real devices, by Olm, through the test's homeserver.
#include "features/call/remote_control/olm_rc_account.h"

#include "support/await.h"
#include "support/crypto_device.h"

namespace ostrel::test {
namespace {

using call::OlmRcAccount;

// Both accounts run in one process, and what one sends reaches the other only through the
// homeserver, so the test awaits or polls before it looks.
TEST(OlmRcAccount, aGrantReachesTheOneDeviceAndNamesTheKeyOfTheDeviceThatSentIt) {
    CryptoDevice sharer{RawUser::create("sharer")};
    CryptoDevice controller{RawUser::create("controller")};
    OlmRcAccount sharing(sharer.client());
    OlmRcAccount controlling(controller.client());
    const QString user = controller.user.id;
    const QString device = controller.keys().id;

    EXPECT_TRUE(sharing.encryptionReady());
    EXPECT_EQ(controlling.ownIdentity(), user + u':' + device);
    // The lookup answers from what is already known, so it must be asked before refreshDevices has
    // run to see the empty answer.
    EXPECT_EQ(sharing.device(user, device), std::nullopt);
    await(sharing.refreshDevices(user));
    const std::optional<call::RcDevice> known = sharing.device(user, device);
    ASSERT_TRUE(known);
    EXPECT_EQ(known->curve25519, controller.keys().curve25519);
    EXPECT_FALSE(known->verified);

    QList<std::pair<QString, QString>> received;
    QObject::connect(&controlling, &call::RcAccount::grantReceived,
                     [&](const QString& sender, const QString& senderKey, const Json& content) {
                         received.append({sender, senderKey});
                         EXPECT_EQ(content["request_id"].toString(), "r1");
                     });
    // The same content sent in the clear is not a grant.
    sharer.user.sendToDevice(user, device, QString::fromLatin1(call::kRcGrantType),
                             Json::object({{"request_id", "r0"}}));
    // The clear message r0 went out before this grant, so if clear content counted it would stand
    // in the list as an entry of its own.
    await(sharing.sendGrant(user, device, Json::object({{"request_id", "r1"}})));
    ASSERT_TRUE(eventually([&] { return !received.isEmpty(); }));
    // One more catch-up before the whole list is compared gives an unwanted second entry the
    // chance to show.
    controller.catchUp();
    EXPECT_EQ(received, (QList<std::pair<QString, QString>>{{sharer.user.id, sharer.keys().curve25519}}));

    // A device that does not exist makes the sending fail with Error, so the caller learns that no
    // grant went out.
    EXPECT_THROW(await(sharing.sendGrant(user, "NOSUCHDEVICE", Json::object())), Error);
}

}  // namespace
}  // namespace ostrel::test
