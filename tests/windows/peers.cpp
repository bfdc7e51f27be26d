#include "windows/peers.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "base/digest.h"
#include "base/error.h"
#include "base/files.h"
#include "base/http_client.h"
#include "features/call/media/helper_reception.h"
#include "helper_frames.h"
#include "platform/preference_store.h"
#include "platform/standard_folders.h"
#include "support/await.h"

namespace ostrel::test {
namespace {

namespace protocol = media::protocol;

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

protocol::Answer MediaSide::command(protocol::Command command, const QString& what) {
    return answerTo(request(std::move(command)), what);
}

quint64 MediaSide::request(protocol::Command command) {
    command.set_id(++_lastId);
    send(QByteArray::fromStdString(protocol::frame(command.SerializeAsString())));
    return _lastId;
}

protocol::Answer MediaSide::answerTo(quint64 id, const QString& what) {
    protocol::Answer answer;
    const bool answered = eventually([&] {
        for (const auto& message : messages()) {
            if (!message.has_answer() || message.answer().id() != id) continue;
            answer = message.answer();
            return true;
        }
        return false;
    });
    if (!answered) throw Error("No answer to " + what);
    if (!answer.error().empty()) throw Error(what + ": " + QString::fromStdString(answer.error()));
    return answer;
}

QList<protocol::FromHelper> MediaSide::messages() {
    const QByteArray bytes = output();
    QList<protocol::FromHelper> messages;
    for (qsizetype at = 0; at + qsizetype(protocol::kFrameHeaderSize) <= bytes.size();) {
        const qsizetype length = protocol::frameLength(bytes.constData() + at);
        at += qsizetype(protocol::kFrameHeaderSize);
        if (at + length > bytes.size()) break;
        if (!messages.emplaceBack().ParseFromArray(bytes.constData() + at, int(length)))
            throw Error("The media helper wrote something that is no message");
        at += length;
    }
    return messages;
}

quint64 MediaSide::setKey(const QString& identity, int index, const QByteArray& key) {
    protocol::Command command;
    auto& set = *command.mutable_set_key();
    set.set_identity(identity.toStdString());
    set.set_index(std::uint32_t(index));
    set.set_key(key.toStdString());
    return request(std::move(command));
}

void MediaSide::connect(const QString& room, const QString& identity) {
    protocol::Command command;
    auto& connect = *command.mutable_connect();
    connect.set_url(mediaServer("ws").toStdString());
    connect.set_token(mediaToken(identity, room).toStdString());
    connect.set_encrypted(true);
    connect.set_mic_on(true);
    connect.set_camera_on(true);
    this->command(std::move(command), "connect");
}

void MediaSide::join(const QString& room, const QString& identity, const QString& other,
                     const QByteArray& ownKey, const QByteArray& otherKey, int index) {
    answerTo(setKey(identity, index, ownKey), "setKey");
    answerTo(setKey(other, index, otherKey), "setKey");
    connect(room, identity);
}

void MediaSide::sendData(const QString& text, const QString& to) {
    protocol::Command command;
    auto& data = *command.mutable_send_data();
    data.set_bytes(text.toStdString());
    data.add_destinations(to.toStdString());
    data.set_topic("ostrel.test");
    this->command(std::move(command), "sendData");
}

void MediaSide::disconnect() {
    protocol::Command command;
    command.mutable_disconnect();
    this->command(std::move(command), "disconnect");
}

Json MediaSide::reception() {
    protocol::Command command;
    command.mutable_get_reception();
    return call::receptionJson(this->command(std::move(command), "reception").reception());
}

QStringList MediaSide::participants() {
    QStringList identities;
    for (const auto& message : messages()) {
        if (!message.event().has_participants()) continue;
        identities.clear();
        for (const auto& participant : message.event().participants().participants())
            identities << QString::fromStdString(participant.identity());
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
        disconnect();
    } catch (const std::exception&) {
    }
}

void CallPeer::send(const QByteArray& frame) {
    QFile requests(_folder + "/requests");
    if (!requests.open(QIODevice::Append)) throw Error("There is no call peer: " + requests.errorString());
    requests.write(frame);
}

QByteArray CallPeer::output() {
    return readFile(_folder + "/answers");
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
