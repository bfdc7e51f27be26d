#include <gtest/gtest.h>

#include "core/bridges/bridge_directory.h"

namespace ostrel::test {
namespace {

const QString kServer = QStringLiteral("chat.example");
const QStringList kHosts{kServer, QStringLiteral("matrix.chat.example")};

Json entry(const QString& network, const QString& provisioning, const QString& bot) {
    return Json::object({{"network", network}, {"provisioning", provisioning}, {"bot", bot}});
}

BridgeDirectory parsed(Json bridges) {
    return BridgeDirectory::parse(kServer, Json::object({{"bridges", std::move(bridges)}}), kHosts);
}

TEST(BridgeDirectory, KeepsTheFirstValidEntryOfEachNetworkWithoutTrailingSlashes) {
    const BridgeDirectory directory = parsed(Json::array({
        entry("WhatsApp", "https://chat.example/caps", "@wa:chat.example"),
        entry("whatsapp", "http://chat.example/plain", "@wa:chat.example"),
        entry("whatsapp", "https://elsewhere.example/bridge", "@wa:chat.example"),
        entry("whatsapp", "https://chat.example/bridge", "wa:chat.example"),
        Json("not an object"),
        entry("whatsapp", "https://chat.example/bridge///", "@wa:chat.example"),
        entry("whatsapp", "https://chat.example/second", "@wa2:chat.example"),
        entry("signal", "https://matrix.chat.example/signal/", "@signalbot:chat.example"),
    }));
    ASSERT_EQ(directory.endpoints.size(), 2);
    EXPECT_EQ(directory.endpoints[0].network, BridgeNetwork::whatsapp);
    EXPECT_EQ(directory.endpoints[0].provisioning, QUrl("https://chat.example/bridge"));
    EXPECT_EQ(directory.endpoints[0].bot, matrix::UserId("@wa:chat.example"));
    EXPECT_EQ(directory.endpoints[1].network, BridgeNetwork::signal);
    EXPECT_EQ(directory.endpoints[1].provisioning, QUrl("https://matrix.chat.example/signal"));
    EXPECT_EQ(directory.server, kServer);
}

TEST(BridgeDirectory, AMemberOfAWrongTypeFailsTheWholeDocument) {
    Json wrong = entry("telegram", "", "@tg:chat.example");
    wrong.set("provisioning", 5);
    EXPECT_THROW(
        parsed(Json::array({entry("whatsapp", "https://chat.example/wa", "@wa:chat.example"), wrong})),
        JsonError);
    EXPECT_TRUE(BridgeDirectory::parse(kServer, Json::array(), kHosts).endpoints.isEmpty());
    EXPECT_TRUE(
        BridgeDirectory::parse(kServer, Json::object({{"bridges", "none"}}), kHosts).endpoints.isEmpty());
}

TEST(BridgeDirectory, TheBuiltInListOffersWhatsAppAndTelegramOnTheOperatorsServer) {
    const BridgeDirectory directory = ostrelBridges(kServer);
    ASSERT_EQ(directory.endpoints.size(), 2);
    EXPECT_EQ(directory.endpoints[0].provisioning, QUrl("https://chat.example/_ostrel/bridges/whatsapp"));
    EXPECT_EQ(directory.endpoints[1].bot, matrix::UserId("@telegrambot:chat.example"));
    EXPECT_FALSE(directory[BridgeNetwork::signal]);
    EXPECT_TRUE(isOwnBridgeBot(matrix::UserId("@whatsappbot:chat.example"), directory,
                               matrix::UserId("@kim:chat.example")));
    EXPECT_FALSE(isOwnBridgeBot(matrix::UserId("@whatsappbot:chat.example"), directory,
                                matrix::UserId("@kim:other.example")));
    EXPECT_TRUE(isConnectAvailableFor(matrix::UserId("@kim:chat.example"), kServer));
    EXPECT_FALSE(isConnectAvailableFor(matrix::UserId("@kim:chat.example:8448"), kServer));
}

}  // namespace
}  // namespace ostrel::test
