#include <gtest/gtest.h>

#include <QDirIterator>

#include "base/files.h"
#include "platform/preference_store.h"
#include "platform/standard_folders.h"
#include "support/await.h"
#include "support/homeserver.h"
#include "support/printers.h"
#include "windows/program.h"

namespace ostrel::test {
namespace {

/// Runs a command of tests/peer/peer.js. The peer lives outside Wine, where no pipe reaches: it follows one
/// file and answers into another.
Json askPeer(const QString& command, const Json& arguments) {
    const QString folder = "Z:" + qEnvironmentVariable("OSTREL_TEST_PEER");
    const QString id = uniqueName("call");
    QFile requests(folder + "/requests");
    if (!requests.open(QIODevice::Append)) throw Error("There is no peer: " + requests.errorString());
    requests.write(Json::object({{"id", id}, {"command", command}, {"arguments", arguments}}).serialize() +
                   '\n');
    requests.close();

    Json answer;
    const bool answered = checkUntil([&] {
        return std::ranges::any_of(readFile(folder + "/answers").split('\n'), [&](const QByteArray& line) {
            answer = Json::tryParse(line).value_or(Json());
            return answer["id"].toString() == id;
        });
    });
    if (!answered) throw Error("The peer did not answer " + command);
    if (answer["error"].exists()) throw Error(answer["error"].toString());
    return answer["result"];
}

bool contains(const QImage& image, QColor colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour.rgb()) return true;
        }
    }
    return false;
}

const QColor kAccent(0x4F8CFF);
const QColor kSuccess(0x34D399);

/// A user who shares an encrypted room with the peer, and a profile in which nobody has signed in yet.
class SignIn : public testing::Test {
protected:
    SignIn() {
        askPeer("login", Json::object({{"homeserver", other.homeserver.toString()},
                                       {"user", other.id},
                                       {"password", other.password}}));
        user.join(room);
        QDir(profile).removeRecursively();
        ensureFolder(profile);
        const auto store = PreferenceStore::open(profile + "/preferences.json");
        store->setBool("ostrel.onboarding.needsOnboarding", false);
        await(store->flush());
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

    /// The program has the peer's message on its screen, and has decrypted it: only the plain text is stored.
    bool hasRead(const QString& event, const QString& body) const {
        const QString marker = "v3/user/" + user.id + "/rooms/" + room + "/account_data/m.fully_read";
        return user.tryRequest("GET", marker).body["event_id"].toString() == event && isStored(body);
    }

    bool isStored(const QString& text) const {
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
    const QString profile = ProviderScope().get(standardFoldersProvider).applicationSupport;
};

TEST_F(SignIn, ExchangesEncryptedMessagesAndIsStillSignedInAtTheNextStart) {
    const QString greeting = QStringLiteral("Grüße von drüben 👋🦉");
    QStringList signedIn;
    {
        Program program(packageFolder());
        const auto shows = [&](QColor colour, const QString& name) {
            return checkUntil([&] { return contains(program.screenshot(name), colour); });
        };
        ASSERT_TRUE(program.waitUntilShown());
        ASSERT_TRUE(shows(kAccent, "windows-sign-in")) << "the sign-in screen is not drawn";
        program.type(user.homeserver.toString() + u'\n');
        ASSERT_TRUE(shows(kSuccess, "windows-connected")) << "the homeserver was not found";
        program.type(user.name + u'\n' + user.password + u'\n');
        ASSERT_TRUE(checkUntil([&] { return !(signedIn = devices()).isEmpty(); }));

        askPeer("knowDevice", Json::object({{"user", user.id}, {"device", signedIn.first()}}));
        const QString event = peerSends(greeting);
        ASSERT_TRUE(checkUntil([&] { return isStored(greeting); }));
        ASSERT_EQ(Program(packageFolder(), openRoomArguments()).exitCode(), 0u);  // hands over to the first
        ASSERT_TRUE(checkUntil([&] { return hasRead(event, greeting); }));
        expectToReachPeer(program, QStringLiteral("Schöne Grüße zurück"));
        program.screenshot("windows-chat");
        ASSERT_EQ(program.close(), 0u);
    }

    const QString question = "Are you still there?";
    const QString event = peerSends(question);
    Program program(packageFolder(), openRoomArguments());
    ASSERT_TRUE(program.waitUntilShown());
    ASSERT_TRUE(checkUntil([&] { return hasRead(event, question); }));
    expectToReachPeer(program, "Still here");
    program.screenshot("windows-next-start");
    EXPECT_EQ(devices(), signedIn);
    EXPECT_EQ(program.close(), 0u);
}

}  // namespace
}  // namespace ostrel::test
