/*
 * Checks how a server's JSON list of chat bridges becomes a BridgeDirectory: first through the
 * parser alone, then through the built-in list, and last through a download. The parsing tests
 * share one server name and host list, so an entry's fate depends on its own members. The download
 * test swaps the network for OneDocument, whose status, charset and body it changes between
 * fetches, to separate a server without bridges from one whose answer cannot be used.
 */
#include <gtest/gtest.h>

#include "base/http_client.h"
#include "core/bridges/bridge_directory.h"
#include "support/await.h"

namespace ostrel::test {
namespace {

const QString kServer = QStringLiteral("chat.example");
// The hosts a provisioning address may lie on. An entry at elsewhere.example is dropped below,
// while one at matrix.chat.example is kept.
const QStringList kHosts{kServer, QStringLiteral("matrix.chat.example")};

Json entry(const QString& network, const QString& provisioning, const QString& bot) {
    return Json::object({{"network", network}, {"provisioning", provisioning}, {"bot", bot}});
}

BridgeDirectory parsed(Json bridges) {
    return BridgeDirectory::parse(kServer, Json::object({{"bridges", std::move(bridges)}}), kHosts);
}

// The first five entries each break one rule: capitals in the network, plain http, a foreign host,
// a bot id without its @, and a value that is no object. They are skipped without using up the
// network's place, so the sixth becomes the WhatsApp endpoint and loses its three slashes. The
// seventh is valid but comes second for its network.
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

// A provisioning of 5 throws even though the WhatsApp entry before it is valid, so no partial list
// comes back. A document that is an array, or whose "bridges" is a string, counts as an empty list
// instead.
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
    // The bot is the same as above, but this user lives on another server, so it is not their own
    // bridge bot.
    EXPECT_FALSE(isOwnBridgeBot(matrix::UserId("@whatsappbot:chat.example"), directory,
                                matrix::UserId("@kim:other.example")));
    EXPECT_TRUE(isConnectAvailableFor(matrix::UserId("@kim:chat.example"), kServer));
    // The port belongs to the server name of a Matrix id, so chat.example:8448 is a different
    // server from chat.example.
    EXPECT_FALSE(isConnectAvailableFor(matrix::UserId("@kim:chat.example:8448"), kServer));
}

/// Answers every request with one document, in the bytes and charset given.
struct OneDocument final : HttpClient {
    Task<HttpResponse> send(HttpRequest request) override {
        asked.append(request.url);
        co_return HttpResponse{.status = status, .headers = {{"content-type", contentType}}, .body = body};
    }

    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<QUrl> asked;
};

// In Latin-1 the ä is the single byte E4. UTF-8 would need two continuation bytes after it but
// finds a colon, so this body can be read only if the charset in the header is obeyed.
TEST(BridgeDirectory, TheDocumentIsReadInTheCharsetItsAnswerNames) {
    // "@wä:chat.example" in Latin-1, which as UTF-8 would be a broken document.
    const QByteArray latin1 = QStringLiteral(R"({"bridges":[{"network":"telegram","provisioning":)"
                                             R"("https://chat.example/tg","bot":"@wä:chat.example"}]})")
                                  .toLatin1();
    OneDocument web;
    web.contentType = "application/json; charset=ISO-8859-1";
    web.body = latin1;
    const BridgeDirectory directory = await(fetchBridgeDirectory(web, kServer, kHosts));
    EXPECT_EQ(web.asked, QList<QUrl>{QUrl("https://chat.example/.well-known/ostrel/bridges")});
    ASSERT_EQ(directory.endpoints.size(), 1);
    EXPECT_EQ(directory.endpoints[0].bot, matrix::UserId(QStringLiteral("@wä:chat.example")));

    web.contentType = "application/json";
    EXPECT_ANY_THROW(await(fetchBridgeDirectory(web, kServer, kHosts)));
    // The body is still the unreadable one, so a 404 must be settled by its status: it yields an
    // empty directory that carries the server's name.
    web.status = 404;
    EXPECT_EQ(await(fetchBridgeDirectory(web, kServer, kHosts)), BridgeDirectory{kServer});
    web.status = 503;
    EXPECT_ANY_THROW(await(fetchBridgeDirectory(web, kServer, kHosts)))
        << "a server that cannot answer has not said that it offers no bridge";
}

}  // namespace
}  // namespace ostrel::test
