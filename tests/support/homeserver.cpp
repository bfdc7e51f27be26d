/*
 * Runs Synapse through a helper script and talks to it as a bare HTTP client. Nearly all calls of
 * `RawUser` take the same path: `withJson` builds the body, `addressed` adds the URL and the
 * token, `perform` waits for the answer, and `accepted` turns a refusal into an exception. A
 * `RawUser` keeps no connection, only names and a token, so copies of it act as the same session.
 * `create` and `loginAgain` are where tokens come from.
 */
#include "support/homeserver.h"

#include <QFile>
#include <QRandomGenerator>

#include "base/http_client.h"
#include "support/await.h"
#include "support/script_process.h"

namespace ostrel::test {
namespace {

QString segment(const QString& text) {
    // Encodes reserved characters, slashes included, so that an id stays one part of the path:
    // "!abc:localhost" becomes "%21abc%3Alocalhost".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString roomPath(const QString& room, const QString& rest) {
    return "v3/rooms/" + segment(room) + u'/' + rest;
}

HttpRequest addressed(const RawUser& user, const QString& path, HttpRequest request) {
    request.url =
        QUrl(user.homeserver.toString() + (path.startsWith(u'/') ? path : "/_matrix/client/" + path));
    // Registration and login come through here before there is a token, and go out without the
    // header.
    if (!user.accessToken.isEmpty())
        request.headers.insert("Authorization", "Bearer " + user.accessToken.toUtf8());
    return request;
}

HttpRequest withJson(const QByteArray& method, const Json& body) {
    HttpRequest request{.method = method};
    if (method != "GET") {
        request.headers.insert("Content-Type", "application/json");
        // A null body, the default for calls such as `join`, goes out as an empty object, so the
        // server still gets valid JSON.
        request.body = body.view().isNull() ? "{}" : body.serialize();
    }
    return request;
}

RawUser::Response perform(const RawUser& user, const QString& path, HttpRequest request) {
    SystemClock clock;
    NetworkHttpClient http(clock);
    const HttpResponse response = await(http.send(addressed(user, path, std::move(request))));
    // A body that is not JSON becomes null instead of an error here, so the caller still learns
    // the status.
    return {response.status, Json::tryParse(response.body).value_or(Json())};
}

Json accepted(RawUser::Response response, const QString& path) {
    // Only 200 passes; other statuses of success would throw as well.
    if (response.status == 200) return std::move(response.body);
    throw Error(
        QString("%1 was answered with %2 %3")
            .arg(path, QString::number(response.status), QString::fromUtf8(response.body.serialize())));
}

RawUser withSession(RawUser user, const Json& session) {
    user.id = session["user_id"].toString();
    user.deviceId = session["device_id"].toString();
    user.accessToken = session["access_token"].toString();
    return user;
}

}  // namespace

QUrl sharedHomeserver() {
    // An address from the environment wins, and no server is started then. Otherwise the first
    // call starts one, which lives in a static until the test program exits.
    static const QString given = qEnvironmentVariable("OSTREL_TEST_HOMESERVER");
    if (!given.isEmpty()) return QUrl(given);
    static const PrivateHomeserver own;
    return own.url();
}

PrivateHomeserver::PrivateHomeserver(const QByteArray& extraConfig) {
    QFile file(_folder.filePath("extra.yaml"));
    if (!file.open(QIODevice::WriteOnly) || file.write(extraConfig) < 0) throw Error(file.errorString());
    // Closing writes out what is still buffered, before the script is given the folder.
    file.close();
    start();
}

PrivateHomeserver::~PrivateHomeserver() {
    stop();
}

void PrivateHomeserver::start() {
    startScript(_process, "homeserver", {"run", _folder.path()});
    // The script's first line of output is the address. The loop is needed because output may
    // arrive with the line still incomplete; the wait has no time limit and fails when the process
    // ends.
    while (!_process.canReadLine()) {
        if (!_process.waitForReadyRead(-1)) throw Error("The homeserver did not start");
    }
    _url = QUrl(QString::fromUtf8(_process.readLine().trimmed()));
}

void PrivateHomeserver::stop() {
    // The destructor comes here even after a test has called `stop` itself.
    if (_process.state() == QProcess::NotRunning) return;
    _process.kill();
    _process.waitForFinished(-1);
}

QString uniqueName(const QString& prefix) {
    // The shift leaves 40 random bits, which take at most 8 digits in base 36. These are digits
    // and lowercase letters, as user names need them.
    return prefix + u'_' + QString::number(QRandomGenerator::system()->generate64() >> 24, 36);
}

RawUser RawUser::create(const QString& prefix, const QUrl& homeserver) {
    const RawUser user{
        .homeserver = homeserver, .name = uniqueName(prefix), .password = uniqueName("password")};
    const auto auth = Json::object({{"type", "m.login.dummy"}});
    return withSession(
        user,
        user.request("POST", "v3/register",
                     Json::object({{"username", user.name}, {"password", user.password}, {"auth", auth}})));
}

RawUser RawUser::loginAgain(const QString& deviceName) const {
    auto login = Json::object({{"type", "m.login.password"},
                               {"identifier", Json::object({{"type", "m.id.user"}, {"user", id}})},
                               {"password", password}});
    if (!deviceName.isEmpty()) login.set("initial_device_display_name", deviceName);
    // Built afresh instead of copied from this user, so that the login does not carry the token of
    // the present session.
    const RawUser user{.homeserver = homeserver, .name = name, .password = password};
    return withSession(user, user.request("POST", "v3/login", login));
}

Json RawUser::request(const QByteArray& method, const QString& path, const Json& body) const {
    return accepted(tryRequest(method, path, body), path);
}

RawUser::Response RawUser::tryRequest(const QByteArray& method, const QString& path, const Json& body) const {
    return perform(*this, path, withJson(method, body));
}

QString RawUser::createRoom(const Json& options) const {
    return request("POST", "v3/createRoom", options)["room_id"].toString();
}

QString RawUser::createEncryptedRoom(const QStringList& invite) const {
    // As part of the initial state, encryption is on before anyone can send a first message.
    const auto encryption = Json::object(
        {{"type", "m.room.encryption"}, {"content", Json::object({{"algorithm", "m.megolm.v1.aes-sha2"}})}});
    return createRoom(Json::object({{"invite", invite}, {"initial_state", Json::array({encryption})}}));
}

void RawUser::invite(const QString& room, const QString& user) const {
    request("POST", roomPath(room, "invite"), Json::object({{"user_id", user}}));
}

void RawUser::join(const QString& room) const {
    request("POST", "v3/join/" + segment(room));
}

void RawUser::leave(const QString& room) const {
    request("POST", roomPath(room, "leave"));
}

void RawUser::setDisplayName(const QString& displayName) const {
    request("PUT", "v3/profile/" + segment(id) + "/displayname",
            Json::object({{"displayname", displayName}}));
}

void RawUser::announceKeysOf(const QString& device) const {
    const auto isPublished = [&] {
        const Json keys = request("POST", "v3/keys/query", Json().setAt({"device_keys", id}, Json::array()));
        return keys["device_keys"][id][device].exists();
    };
    // The keys must be on the server before the change below is made, or clients that react to the
    // change would fetch a list without them.
    if (!checkUntil(isPublished)) throw Error("The keys of the device did not reach the server");
    // Even an empty change of a device counts as one.
    request("PUT", "v3/devices/" + segment(deviceId), Json::object());
}

QString RawUser::send(const QString& room, const QString& type, const Json& content) const {
    // The last part is the transaction id. It has to be new each time, since the server takes a
    // repeated one for a retry and answers with the earlier event.
    return request("PUT", roomPath(room, "send/" + segment(type) + u'/' + uniqueName("txn")),
                   content)["event_id"]
        .toString();
}

QString RawUser::sendText(const QString& room, const QString& body) const {
    return send(room, "m.room.message", Json::object({{"msgtype", "m.text"}, {"body", body}}));
}

void RawUser::sendTexts(const QString& room, const QStringList& bodies) const {
    SystemClock clock;
    NetworkHttpClient http(clock);
    QList<std::pair<QString, Task<HttpResponse>>> sending;
    for (const QString& body : bodies) {
        const QString path = roomPath(room, "send/m.room.message/" + uniqueName("txn"));
        const Json content = Json::object({{"msgtype", "m.text"}, {"body", body}});
        // The answers are collected first and awaited in the second loop, so no text waits for the
        // one before it. The path is kept for the error message.
        sending.append({path, http.send(addressed(*this, path, withJson("PUT", content)))});
    }
    for (auto& [path, answer] : sending) {
        const HttpResponse response = await(std::move(answer));
        accepted({response.status, Json::tryParse(response.body).value_or(Json())}, path);
    }
}

QString RawUser::setState(const QString& room, const QString& type, const Json& content,
                          const QString& stateKey) const {
    // An empty state key leaves the path ending in a slash, which still names the state with the
    // empty key.
    return request("PUT", roomPath(room, "state/" + segment(type) + u'/' + segment(stateKey)),
                   content)["event_id"]
        .toString();
}

void RawUser::sendToDevice(const QString& user, const QString& device, const QString& type,
                           const Json& content) const {
    request("PUT", "v3/sendToDevice/" + segment(type) + u'/' + uniqueName("txn"),
            Json().setAt({"messages", user, device}, content));
}

QString RawUser::upload(const QByteArray& bytes, const QByteArray& mimeType) const {
    // The leading slash keeps `addressed` from putting the client prefix before it. The bytes go
    // out as they are, so this bypasses `withJson`.
    const QString path = "/_matrix/media/v3/upload";
    const HttpRequest request{.method = "POST", .headers = {{"Content-Type", mimeType}}, .body = bytes};
    return accepted(perform(*this, path, request), path)["content_uri"].toString();
}

Json RawUser::event(const QString& room, const QString& eventId) const {
    return request("GET", roomPath(room, "event/" + segment(eventId)));
}

Json RawUser::events(const QString& room, const QString& type) const {
    const QString filter = QString::fromUtf8(Json::object({{"types", QStringList{type}}}).serialize());
    const Json page = request("GET", roomPath(room, "messages?dir=b&limit=1000&filter=" + segment(filter)));
    Json oldestFirst = Json::array();
    // The server pages backwards from the newest event, so the chunk is read from its end: with
    // three events the indexes are 2, 1, 0.
    for (qsizetype i = page["chunk"].size(); i-- > 0;) oldestFirst.append(page["chunk"].at(i));
    return oldestFirst;
}

}  // namespace ostrel::test
