#include <gtest/gtest.h>

#include <QDirIterator>

#include "base/files.h"
#include "support/await.h"
#include "support/homeserver.h"
#include "support/printers.h"
#include "windows/peers.h"

namespace ostrel::test {
namespace {

/// A user who shares an encrypted room with the peer, and a profile in which nobody has signed in yet.
class SignIn : public testing::Test {
protected:
    SignIn() {
        askPeer("login", Json::object({{"homeserver", other.homeserver.toString()},
                                       {"user", other.id},
                                       {"password", other.password}}));
        user.join(room);
    }

    ~SignIn() override { QDir(profile).removeRecursively(); }

    /// The command line of a click on a toast from the room.
    QString openRoomArguments() const {
        QDirIterator databases(profile, {"*.sqlite"}, QDir::Files, QDirIterator::Subdirectories);
        const QString account = databases.nextFileInfo().completeBaseName();
        const QByteArray target = Json::object({{"account", account}, {"room", room}}).serialize();
        return "--notification-target " + QString::fromUtf8(target).replace(u'"', "\\\"");
    }

    /// The user's devices that have published keys. The test's own session has none.
    QStringList devices() const {
        const Json keys =
            user.request("POST", "v3/keys/query", Json().setAt({"device_keys", user.id}, Json::array()));
        QStringList ids;
        for (const auto& [id, _] : keys["device_keys"][user.id].members()) ids.append(id);
        return ids;
    }

    /// The program has read the peer's message in the open room.
    bool hasRead(const QString& event) const {
        const QString marker = "v3/user/" + user.id + "/rooms/" + room + "/account_data/m.fully_read";
        return user.tryRequest("GET", marker).body["event_id"].toString() == event;
    }

    /// Whether any file of the profile holds `text` as it stands: the store is encrypted at rest, so no
    /// message may.
    bool liesInTheClear(const QString& text) const {
        for (QDirIterator files(profile, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8())) return true;
        }
        return false;
    }

    QString peerSends(const QString& body) const {
        const Json content = Json::object({{"msgtype", "m.text"}, {"body", body}});
        return askPeer("send",
                       Json::object({{"room", room}, {"type", "m.room.message"}, {"content", content}}))
            .view()
            .toString();
    }

    /// Types `body` into the open room, and expects the peer to decrypt it.
    void expectToReachPeer(Program& program, const QString& body) const {
        const qsizetype before = user.events(room, "m.room.encrypted").view().size();
        const QRect area = clientAreaOf(program.window());
        program.click({area.width() * 2 / 3, area.height() - 30});
        program.type(body + u'\n');

        Json events;
        ASSERT_TRUE(checkUntil([&] {
            events = user.events(room, "m.room.encrypted");
            return events.view().size() > before;
        }));
        const Json read =
            askPeer("read", Json::object({{"room", room}, {"event", events.view().at(before)["event_id"]}}));
        EXPECT_EQ(read["sender"].toString(), user.id);
        EXPECT_EQ(read["content"]["body"].toString(), body);
    }

    const RawUser user = RawUser::create("ada");
    const RawUser other = RawUser::create("ben");
    const QString room = other.createEncryptedRoom({user.id});
    const QString profile = freshProfile();
};

TEST_F(SignIn, ExchangesEncryptedMessagesAndIsStillSignedInAtTheNextStart) {
    const QString greeting = QStringLiteral("Grüße von drüben 👋🦉");
    QStringList signedIn;
    {
        Program program(packageFolder());
        ASSERT_NO_FATAL_FAILURE(signIn(program, user));
        ASSERT_TRUE(checkUntil([&] { return !(signedIn = devices()).isEmpty(); }));

        user.announceKeysOf(signedIn.first());
        askPeer("knowDevice", Json::object({{"user", user.id}, {"device", signedIn.first()}}));
        const QString event = peerSends(greeting);
        ASSERT_EQ(Program(packageFolder(), openRoomArguments()).exitCode(), 0u);  // hands over to the first
        ASSERT_TRUE(checkUntil([&] { return hasRead(event); }));
        EXPECT_FALSE(liesInTheClear(greeting));
        expectToReachPeer(program, QStringLiteral("Schöne Grüße zurück"));
        program.screenshot("windows-chat");
        ASSERT_EQ(program.close(), 0u);
    }

    const QString question = "Are you still there?";
    const QString event = peerSends(question);
    Program program(packageFolder(), openRoomArguments());
    ASSERT_TRUE(program.waitUntilShown());
    ASSERT_TRUE(checkUntil([&] { return hasRead(event); }));
    EXPECT_FALSE(liesInTheClear(question));
    expectToReachPeer(program, "Still here");
    program.screenshot("windows-next-start");
    EXPECT_EQ(devices(), signedIn);
    EXPECT_EQ(program.close(), 0u);
}

}  // namespace
}  // namespace ostrel::test
