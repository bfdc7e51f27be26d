/*
 * Supplies the servers for call tests: a media server run as a child process, and a token service
 * that issues the JWTs for it. A request to the token service is checked against the homeserver
 * and answered with a token signed with the secret that the media server received at its start.
 * The media server's packet counts are fetched over HTTP and summed anew on each query. Waiting
 * for HTTP runs the event loop, so other handlers may run meanwhile.
 */
#include "support/call_rig.h"

#include <QEventLoop>
#include <QTcpSocket>

#include "base/digest.h"
#include "base/error.h"
#include "base/http_client.h"
#include "support/await.h"
#include "support/script_process.h"

namespace ostrel::test {
namespace {

constexpr auto kTokenLifetime = 6h;

// The form that JWT requires: the URL alphabet without padding.
QByteArray base64Url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// The signature covers the encoded text of head and claims exactly as sent, so neither may be
// serialized again afterwards. The key is the secret's text, not the bytes it encodes, just as the
// media server is given it.
QByteArray signedToken(const QByteArray& secret, const QString& identity, const QString& room,
                       bool mayPublish = true) {
    const auto expiry = QDateTime::currentSecsSinceEpoch() + std::chrono::seconds(kTokenLifetime).count();
    const QByteArray head = base64Url(Json::object({{"alg", "HS256"}, {"typ", "JWT"}}).serialize());
    Json video = Json::object({{"room", room}});
    // The claim is written only to refuse; a token without it leaves publishing allowed.
    if (!mayPublish) video.set("canPublish", false);
    const QByteArray claims = base64Url(
        Json::object({{"sub", identity}, {"exp", expiry}, {"video", std::move(video)}}).serialize());
    const QByteArray signedPart = head + '.' + claims;
    return signedPart + '.' + base64Url(hmacSha256(secret, signedPart));
}

HttpResponse get(const QUrl& url) {
    SystemClock clock;
    NetworkHttpClient http(clock);
    return await(http.send({.url = url}));
}

// The token service's answer to one request. The OpenID token is checked where it was issued, as a media
// server's token service does; its user and the device named in the request become the identity.
Task<> answerTokenRequest(QPointer<Exchange> exchange, Json request, QUrl homeserver, QUrl mediaServer,
                          QByteArray secret) {
    // The parameters are copies because this coroutine outlives the handler that started it. The
    // exchange may vanish at any time, hence the QPointer.
    const QString room = request["room"].toString();
    const QString device = request["device_id"].toString();
    const QString accessToken = request["openid_token"]["access_token"].toString();
    if (room.isEmpty() || device.isEmpty() || accessToken.isEmpty()) {
        if (exchange)
            exchange->answer(Answer::matrixError(400, "M_BAD_JSON", "room, device and token needed"));
        co_return;
    }
    QUrl check = homeserver.resolved(QUrl("/_matrix/federation/v1/openid/userinfo"));
    // Percent-encoding keeps the token one parameter: "a+b" is sent as "a%2Bb", where a bare plus
    // could be read as a space.
    check.setQuery("access_token=" + QString::fromLatin1(QUrl::toPercentEncoding(accessToken)));
    SystemClock clock;
    NetworkHttpClient http(clock);
    const HttpResponse answer = co_await http.send({.url = check});
    // A body that is not JSON ends as an empty user, and so as a 401 below instead of an
    // exception.
    const QString user = Json::tryParse(answer.body).value_or(Json())["sub"].toString();
    // Tested again after the wait, during which the exchange may have been deleted.
    if (!exchange) co_return;
    if (answer.status != 200 || user.isEmpty()) {
        exchange->answer(Answer::matrixError(401, "M_UNAUTHORIZED", "The OpenID token was not accepted"));
        co_return;
    }
    const QString identity = user + u':' + device;
    exchange->answer(
        Answer::json(Json::object({{"url", mediaServer.toString()},
                                   {"jwt", QString::fromLatin1(signedToken(secret, identity, room))}})));
}

}  // namespace

// Returns once the server has named its port, so url() and stats() are usable from then on. The
// secret is set before the body runs because the script takes it as an argument.
MediaServer::MediaServer() : _secret(base64Url(secureRandomBytes(24))) {
    startScript(_process, "media-server", {"run", QString::fromLatin1(_secret)});
    // Output can arrive in pieces, so this waits for a whole line. There is no time limit; the
    // wait fails when the process ends or cannot start.
    while (!_process.canReadLine()) {
        if (!_process.waitForReadyRead(-1)) throw Error("The media server did not start");
    }
    const QByteArray line = _process.readLine().trimmed();
    if (!line.startsWith("ready ")) throw Error("The media server said: " + QString::fromUtf8(line));
    // Skips the six characters of "ready ": "ready 4711" gives 4711.
    _port = quint16(line.mid(6).toUInt());
}

MediaServer::~MediaServer() {
    _process.kill();
    // kill() does not wait, and the process should be gone before its QProcess is destroyed.
    _process.waitForFinished();
}

QUrl MediaServer::url() const {
    return QUrl("ws://127.0.0.1:" + QString::number(_port));
}

QString MediaServer::token(const QString& identity, const QString& room, Publishing publishing) const {
    return QString::fromLatin1(signedToken(_secret, identity, room, publishing == Publishing::allowed));
}

Json MediaServer::stats() const {
    const HttpResponse answer = get(QUrl("http://127.0.0.1:" + QString::number(_port) + "/stats"));
    if (answer.status != 200) throw Error("The media server gave no counts");
    return Json::parse(answer.body);
}

// Both sums come from one snapshot, so they belong to the same moment.
qint64 MediaServer::plaintextPackets() const {
    const Json counts = stats();
    qint64 sum = 0;
    for (const JsonView track : counts["tracks"].elements()) sum += track["plaintext"].toInt();
    for (const auto& [identity, data] : counts["data"].members()) sum += data["plaintext"].toInt();
    return sum;
}

// Data packets are left out, as they are counted apart from the tracks.
qint64 MediaServer::encryptedPackets(const QString& identity) const {
    const Json counts = stats();
    qint64 sum = 0;
    for (const JsonView track : counts["tracks"].elements()) {
        if (track["identity"].toString() == identity) sum += track["encrypted"].toInt();
    }
    return sum;
}

qint64 MediaServer::videoPacketsSent(const QString& from, const QString& to) const {
    const Json counts = stats();
    qint64 sum = 0;
    for (const JsonView track : counts["tracks"].elements()) {
        if (track["identity"].toString() == from && track["kind"].toString() == u"video")
            sum += track["sent"][to].toInt();
    }
    return sum;
}

CallRig::CallRig() {
    const QByteArray foci =
        "extra_well_known_client_content:\n"
        "  org.matrix.msc4143.rtc_foci:\n"
        "    - {type: livekit, livekit_service_url: \"" +
        focus().toString().toUtf8() + "\"}\n";
    // Created here and not as a plain member, since its configuration needs the address of the
    // token service, which must exist first.
    _homeserver = std::make_unique<PrivateHomeserver>(foci);
    _tokenService.on("POST", "^/sfu/get$", [this](Exchange& exchange) { serveToken(exchange); });
}

void CallRig::serveToken(Exchange& exchange) {
    // Detached, so the handler returns before the answer is ready; the task later answers through
    // the exchange.
    answerTokenRequest(&exchange, exchange.request.json(), homeserver(), _mediaServer.url(),
                       _mediaServer.secret())
        .detach();
}

Json CallRig::credentials(const RawUser& user, const QString& room) const {
    // The id goes into the path encoded: "@ann:x" becomes "%40ann%3Ax".
    const Json openId = user.request(
        "POST", "v3/user/" + QString::fromLatin1(QUrl::toPercentEncoding(user.id)) + "/openid/request_token",
        Json::object());
    const Json body = Json::object({{"room", room}, {"openid_token", openId}, {"device_id", user.deviceId}});
    SystemClock clock;
    NetworkHttpClient http(clock);
    const HttpResponse answer = await(http.send({.method = "POST",
                                                 .url = focus().toString() + "/sfu/get",
                                                 .headers = {{"content-type", "application/json"}},
                                                 .body = body.serialize()}));
    // The service's 400 and 401 surface here as exceptions.
    if (answer.status != 200) throw Error("The token service answered " + QString::number(answer.status));
    return Json::parse(answer.body);
}

}  // namespace ostrel::test
