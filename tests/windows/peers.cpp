#include "windows/peers.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "base/digest.h"
#include "base/error.h"
#include "base/files.h"
#include "base/http_client.h"
#include "platform/preference_store.h"
#include "platform/standard_folders.h"
#include "support/await.h"

namespace ostrel::test {
namespace {

constexpr int kColourTolerance = 24;

QByteArray base64Url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

}  // namespace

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

QString freshProfile() {
    const QString profile = ProviderScope().get(standardFoldersProvider).applicationSupport;
    QDir(profile).removeRecursively();
    ensureFolder(profile);
    const auto store = PreferenceStore::open(profile + "/preferences.json");
    store->setBool("ostrel.onboarding.needsOnboarding", false);
    await(store->flush());
    return profile;
}

void signIn(Program& program, const RawUser& user) {
    const auto shows = [&](QColor colour, const QString& name) {
        return checkUntil([&] { return contains(program.screenshot(name), colour); });
    };
    ASSERT_TRUE(program.waitUntilShown());
    ASSERT_TRUE(shows(kAccent, "windows-sign-in")) << "the sign-in screen is not drawn";
    program.type(user.homeserver.toString() + u'\n');
    ASSERT_TRUE(shows(kSuccess, "windows-connected")) << "the homeserver was not found";
    program.type(user.name + u'\n' + user.password + u'\n');
}

QString mediaToken(const QString& identity, const QString& room) {
    const QByteArray secret = qEnvironmentVariable("OSTREL_TEST_MEDIA_SECRET").toLatin1();
    const QByteArray head = base64Url(Json::object({{"alg", "HS256"}, {"typ", "JWT"}}).serialize());
    const QByteArray claims = base64Url(Json::object({{"sub", identity},
                                                      {"exp", QDateTime::currentSecsSinceEpoch() + 3600},
                                                      {"video", Json::object({{"room", room}})}})
                                            .serialize());
    const QByteArray signedPart = head + '.' + claims;
    return QString::fromLatin1(signedPart + '.' + base64Url(hmacSha256(secret, signedPart)));
}

QString mediaServer(const QString& scheme) {
    return scheme + "://127.0.0.1:" + qEnvironmentVariable("OSTREL_TEST_MEDIA_PORT");
}

Json mediaServerCounts() {
    SystemClock clock;
    NetworkHttpClient http(clock);
    const HttpResponse answer = await(http.send({.url = QUrl(mediaServer("http") + "/stats")}));
    if (answer.status != 200) throw Error("The media server gave no counts");
    return Json::parse(answer.body);
}

qint64 plaintextPackets(const Json& counts) {
    qint64 sum = 0;
    for (const JsonView track : counts["tracks"].elements()) sum += track["plaintext"].toInt();
    for (const auto& [identity, data] : counts["data"].members()) sum += data["plaintext"].toInt();
    return sum;
}

Json MediaSide::command(const QString& name, const Json& arguments) {
    return answerTo(request(name, arguments), name);
}

QString MediaSide::request(const QString& name, const Json& arguments) {
    const QString id = QString::number(++_lastId);
    send(Json::object({{"id", id}, {"command", name}, {"arguments", arguments}}).serialize() + '\n');
    return id;
}

Json MediaSide::answerTo(const QString& id, const QString& name) {
    Json answer;
    const bool answered = eventually([&] {
        for (const QByteArray& line : lines()) {
            answer = Json::tryParse(line).value_or(Json());
            if (answer["id"].toString() == id) return true;
        }
        return false;
    });
    if (!answered) throw Error("No answer to " + name);
    if (answer["error"].exists()) throw Error(name + ": " + answer["error"].toString());
    return answer["result"];
}

QString MediaSide::setKey(const QString& identity, int index, const QByteArray& key) {
    return request("setKey", Json::object({{"identity", identity},
                                           {"index", index},
                                           {"key", QString::fromLatin1(key.toBase64())}}));
}

void MediaSide::connect(const QString& room, const QString& identity) {
    command("connect", Json::object({{"url", mediaServer("ws")},
                                     {"token", mediaToken(identity, room)},
                                     {"encrypted", true},
                                     {"micOn", true},
                                     {"cameraOn", true}}));
}

void MediaSide::join(const QString& room, const QString& identity, const QString& other,
                     const QByteArray& ownKey, const QByteArray& otherKey, int index) {
    answerTo(setKey(identity, index, ownKey), "setKey");
    answerTo(setKey(other, index, otherKey), "setKey");
    connect(room, identity);
}

QStringList MediaSide::participants() {
    QStringList identities;
    for (const QByteArray& line : lines()) {
        const Json event = Json::tryParse(line).value_or(Json());
        if (event["event"].toString() != "participants") continue;
        identities.clear();
        for (const JsonView participant : event["participants"].elements())
            identities << participant["identity"].toString();
    }
    return identities;
}

CallPeer::CallPeer()
    : _folder("Z:" + qEnvironmentVariable("OSTREL_TEST_CALL_PEER") + '/' + uniqueName("peer")) {
    ensureFolder(_folder);
    for (const QString& name : QStringList{"/requests", "/answers", "/start"})
        writeFileAtomically(_folder + name, {});
}

CallPeer::~CallPeer() {
    try {
        command("disconnect");
    } catch (const std::exception&) {
    }
}

void CallPeer::send(const QByteArray& line) {
    QFile requests(_folder + "/requests");
    if (!requests.open(QIODevice::Append)) throw Error("There is no call peer: " + requests.errorString());
    requests.write(line);
}

QList<QByteArray> CallPeer::lines() {
    return readFile(_folder + "/answers").split('\n');
}

bool hears(MediaSide& side, const QString& identity, int hz) {
    const Json from = side.receivedFrom(identity);
    return from["loudFrames"].toInt() > 100 && std::abs(from["hz"].toInt() - hz) < 20 &&
           from["videoFrames"].toInt() > 10 && from["dataPackets"].toInt() > 0;
}

bool barsAre(JsonView seen, bool reversed) {
    const QList<QList<int>> chart{{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
                                  {235, 16, 235},  {235, 16, 16},  {16, 16, 235},  {16, 16, 16}};
    if (seen.size() != chart.size()) return false;
    for (qsizetype bar = 0; bar < chart.size(); ++bar) {
        const auto& expected = chart[reversed ? chart.size() - 1 - bar : bar];
        for (qsizetype channel = 0; channel < 3; ++channel) {
            if (std::abs(seen.at(bar).at(channel).toInt() - expected[channel]) > kColourTolerance)
                return false;
        }
    }
    return true;
}

}  // namespace ostrel::test
