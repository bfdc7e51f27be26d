/*
 * Builds requests for the homeserver, adds the access token, and turns answers into JSON or
 * exceptions. The verb methods go through request() and call() to send(), where success, errors
 * and changes of the session are told apart. The token is compared before and after the wait,
 * because a login or logout may happen while a request is under way.
 */
#include "matrix/api/api.h"

#include <algorithm>

#include <QVersionNumber>

#include "base/worker.h"
#include "matrix/api/response.h"

namespace ostrel::matrix {

namespace {

constexpr Duration kStallTimeout = 30s;
/// Larger answers are parsed in the background.
constexpr qsizetype kInlineParseLimit = 64 * 1024;

// Parses at most the first 64 KiB. A longer body is cut off, fails to parse and becomes an empty
// object, so the error still carries the status.
MatrixError errorOf(const HttpResponse& response) {
    Json body = Json::tryParse(response.body.left(kInlineParseLimit)).value_or(Json());
    if (!body.view().isObject()) body = Json::object();

    bool hasHeader = false;
    const std::chrono::seconds pause(response.headers.value("retry-after").toInt(&hasHeader));
    // The header counts seconds, the field milliseconds: "5" becomes 5000. A value already in the
    // body wins, and a header in date form isn't a number and is ignored.
    if (hasHeader && !body["retry_after_ms"].asInt()) body.set("retry_after_ms", Duration(pause).count());
    return {response.status, std::move(body)};
}

JsonView objectUnlessGiven(JsonView body) {
    // Static, because the returned view must outlive this call.
    static const Json kEmpty = Json::object();
    return body.exists() ? body : kEmpty.view();
}

}  // namespace

// Compares numerically, not as text: for `minor` 11, "v1.12" passes and "v1.9" doesn't. Names
// without the leading "v", such as "r0.6.1", don't count.
bool ServerVersions::isAtLeast(int minor) const {
    return std::ranges::any_of(versions, [minor](const QString& version) {
        return version.startsWith(u'v') &&
               QVersionNumber::fromString(version.mid(1)) >= QVersionNumber(1, minor);
    });
}

void Api::setHomeserver(QUrl homeserver) {
    _homeserver = homeserver.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    // The cached versions describe the previous server.
    _versions.reset();
}

Task<Json> Api::get(const Path& path, const Query& query) {
    return call(request("GET", path, query));
}

Task<Json> Api::post(const Path& path, JsonView body, const Query& query) {
    return call(request("POST", path, query, objectUnlessGiven(body)));
}

Task<Json> Api::put(const Path& path, JsonView body, const Query& query) {
    return call(request("PUT", path, query, objectUnlessGiven(body)));
}

Task<Json> Api::remove(const Path& path, JsonView body) {
    // Unlike post() and put(), this adds no empty object: without a body, neither content nor
    // content type is sent.
    return call(request("DELETE", path, {}, body));
}

Task<ServerVersions> Api::versions() {
    if (_versions) co_return *_versions;

    const QUrl asked = _homeserver;
    const Json answer = co_await get(Path("versions"));
    ServerVersions result{.versions = answer["versions"].toStringList()};
    if (result.versions.isEmpty()) throw BadResponseError(QStringLiteral("This is not a Matrix homeserver."));
    for (const auto& [feature, enabled] : answer["unstable_features"].members()) {
        if (enabled.toBool()) result.unstableFeatures.append(feature);
    }
    // If the homeserver was changed during the wait, the answer goes to the caller but isn't
    // cached for the new server.
    if (asked == _homeserver) _versions = result;
    co_return result;
}

QUrl Api::url(const Path& path, const Query& query) const {
    QByteArray base = _homeserver.toEncoded();
    while (base.endsWith('/')) base.chop(1);
    // The path is already percent-encoded; fromEncoded() keeps it from being encoded a second
    // time.
    const QUrl url = QUrl::fromEncoded(base + path.encoded().toLatin1());
    return query.empty() ? url : withQuery(url, query);
}

HttpRequest Api::request(QByteArray method, const Path& path, const Query& query, JsonView body) const {
    HttpRequest request{.method = std::move(method),
                        .url = url(path, query),

                        .stallTimeout = kStallTimeout};
    if (!_accessToken.isEmpty()) request.headers["Authorization"] = "Bearer " + _accessToken.toUtf8();
    if (body.exists()) {
        request.headers["Content-Type"] = "application/json";
        request.body = body.serialize();
    }
    return request;
}

Task<Json> Api::call(HttpRequest request) {
    const QByteArray body = (co_await send(std::move(request))).body;
    if (body.size() <= kInlineParseLimit) co_return parseResponse(body);
    // Large answers are parsed off the calling thread; the lambda holds its own copy of the body.
    co_return co_await runInBackground([body] { return parseResponse(body); });
}

Task<HttpResponse> Api::send(HttpRequest request, HttpClient* http) {
    // Remembered before the wait, to recognise an answer that belongs to an earlier session.
    const QString token = _accessToken;
    const bool isAuthorized = request.headers.contains("Authorization");
    HttpResponse response = co_await (http ? *http : *_http).send(std::move(request));
    const bool isOutdated = isAuthorized && token != _accessToken;
    // A successful answer for a replaced token is withheld, so data of the old session can't flow
    // into the new one.
    if (response.isSuccess() && isOutdated) throw SessionEndedError();
    if (response.isSuccess()) co_return response;

    const MatrixError error = errorOf(response);
    // Only a rejection of the token still in use is announced; a late one for an old token must
    // not end the current session.
    if (isAuthorized && !isOutdated && error.code() == u"M_UNKNOWN_TOKEN")
        emit tokenRejected(error.body()["soft_logout"].toBool());
    throw error;
}

// Treats a missing and an empty value alike, so callers can rely on a non-empty result.
QString requiredText(JsonView answer, const char* key) {
    const QString text = answer[key].toString();
    if (text.isEmpty()) {
        throw BadResponseError(
            QStringLiteral("The homeserver's answer lacks \"%1\".").arg(QLatin1StringView(key)));
    }
    return text;
}

}  // namespace ostrel::matrix
