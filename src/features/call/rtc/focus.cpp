/*
 * Reads and writes the LiveKit side of a call: the focus that members and homeservers announce,
 * and the exchange of an OpenID token for media server credentials. Foci from outside enter
 * through parseFocus, which admits only URLs that the token may be sent to; parseRtcFoci applies
 * it to a whole list. Malformed input yields none or is left out rather than raising an error.
 */
#include "features/call/rtc/focus.h"

#include <QHostAddress>

namespace ostrel::call {
namespace {

// The token exchange carries an OpenID token, which may travel unencrypted only where nothing lies between
// the two ends: on this machine, as with a media server that runs beside a local homeserver.
bool isSafeServiceUrl(const QUrl& url) {
    if (url.scheme() == u"https") return true;
    if (url.scheme() != u"http") return false;
    // An address is parsed without a name lookup, so a host name gives a null address. Over plain
    // http only "localhost" and literal loopback addresses pass, even if another name would
    // resolve to this machine.
    const QHostAddress address(url.host());
    return url.host() == u"localhost" || (!address.isNull() && address.isLoopback());
}

QString errorName(CallSetupError error) {
    switch (error) {
        case CallSetupError::tokenFailed: return QStringLiteral("tokenFailed");
        case CallSetupError::connectFailed: return QStringLiteral("connectFailed");
        case CallSetupError::noPermission: return QStringLiteral("noPermission");
    }
    return {};
}

}  // namespace

Json LivekitFocus::toMembershipJson(const matrix::RoomId& alias) const {
    return Json::object(
        {{"type", "livekit"}, {"livekit_service_url", livekitServiceUrl}, {"livekit_alias", alias}});
}

std::optional<LivekitFocus> parseFocus(JsonView entry) {
    if (!entry.isObject() || entry["type"].toString() != u"livekit") return std::nullopt;
    const auto text = entry["livekit_service_url"].asString();
    if (!text) return std::nullopt;
    // Strict mode rejects a malformed address instead of repairing it, so the text kept below is
    // the text that was checked.
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !isSafeServiceUrl(url)) return std::nullopt;
    QString address = *text;
    // One trailing slash is dropped, so that a service written with and without it gives the same
    // focus: a path "/jwt/" becomes "/jwt".
    if (address.endsWith(u'/')) address.chop(1);
    return LivekitFocus{address};
}

QList<LivekitFocus> parseRtcFoci(JsonView document) {
    QList<LivekitFocus> foci;
    const JsonView list = document["org.matrix.msc4143.rtc_foci"];
    if (!list.isArray()) return foci;
    // An entry that does not parse is skipped without spoiling the others, which keep the order of
    // the document.
    for (const JsonView entry : list.elements()) {
        if (auto focus = parseFocus(entry)) foci.append(std::move(*focus));
    }
    return foci;
}

// The message combines both parts, as in "CallSetupException(tokenFailed, cause)", while the error
// and its cause are also kept separately.
CallSetupException::CallSetupException(CallSetupError error, const QString& cause)
    : Error(QStringLiteral("CallSetupException(%1, %2)").arg(errorName(error), cause)),
      _error(error),
      _cause(cause) {}

Json sfuGetRequestBody(const QString& deviceId, JsonView openIdToken, const matrix::RoomId& room) {
    return Json::object(
        {{"room", room},
         {"openid_token", Json::object({{"access_token", Json(openIdToken["access_token"])},
                                        {"token_type", Json(openIdToken["token_type"])},
                                        {"matrix_server_name", Json(openIdToken["matrix_server_name"])},
                                        {"expires_in", Json(openIdToken["expires_in"])}})},
         {"device_id", deviceId}});
}

std::optional<SfuCredentials> parseSfuResponse(JsonView reply) {
    const QString url = reply["url"].toString();
    const QString jwt = reply["jwt"].toString();
    // Both values are needed to connect, so a reply with just one of them counts as no
    // credentials.
    if (!reply.isObject() || url.isEmpty() || jwt.isEmpty()) return std::nullopt;
    return SfuCredentials{jwt, QUrl(url)};
}

}  // namespace ostrel::call
