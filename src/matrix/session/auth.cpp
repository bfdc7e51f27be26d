/*
 * Finds the homeserver, signs in by password, token or registration, and ends the session. The
 * ways to sign in differ just in path and body and share `signIn`, which posts them and turns the
 * answer into the client's new session. On a fresh client `checkHomeserver` comes first, as it
 * sets the server that later requests go to. The session itself is kept by the client, not here.
 */
#include "matrix/session/auth.h"

#include <algorithm>

#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/store/session_store.h"

namespace ostrel::matrix {

namespace {

bool isSupportedLoginType(const QString& type) {
    return type == login_type::kPassword || type == login_type::kToken || type == login_type::kSso;
}

void requireSignedOut(const Client& client) {
    if (client.isLoggedIn()) throw Error(QStringLiteral("This account is signed in already."));
}

}  // namespace

Auth::Auth(Client& client) : _client(client) {}

Task<HomeserverCheck> Auth::checkHomeserver(QUrl server) {
    // The check for a session follows this wait, because a sign-in may finish while the record is
    // fetched. Nothing suspends between that check and `setHomeserver`.
    const QUrl baseUrl = co_await discover(server);
    // The access token must never be pointed at another server.
    requireSignedOut(_client);
    Api& api = _client.api();
    // Set before the requests below, since they go to this very server. When one of them fails,
    // nothing here sets it back.
    api.setHomeserver(baseUrl);

    HomeserverCheck check{api.homeserver()};
    co_await api.versions();
    const Json login = co_await api.get(Path("v3/login"));
    for (const JsonView flow : login["flows"].elements()) {
        if (flow["type"].isString()) check.loginTypes.append(flow["type"].toString());
    }
    // True for an empty list as well, so a server that names no flows is refused too.
    if (std::ranges::none_of(check.loginTypes, isSupportedLoginType)) {
        throw Error(QStringLiteral("The homeserver offers no supported way to sign in."));
    }
    co_return check;
}

Task<QUrl> Auth::discover(QUrl server) {
    // These bound what a host that is no homeserver can cost: 10 s of waiting and 65,536 bytes of
    // answer.
    constexpr Duration kTimeout = 10s;
    constexpr qint64 kMaxSize = 64 * 1024;
    // The leading slash makes this replace any path that `server` has.
    const QUrl record = server.resolved(QUrl(QStringLiteral("/.well-known/matrix/client")));
    try {
        const HttpResponse response = co_await _client.api().http().send(
            {.url = record, .totalTimeout = kTimeout, .maxBodyBytes = kMaxSize});
        if (!response.isSuccess()) co_return server;

        const QUrl named(Json::parse(response.body)["m.homeserver"]["base_url"].toString(), QUrl::StrictMode);
        // A record may not lower the security: when `server` uses https, a base URL with http is
        // passed over and `server` itself is used.
        const bool isAsSecure = named.scheme() == u"https" || named.scheme() == server.scheme();
        if (named.isValid() && !named.host().isEmpty() && isAsSecure)
            co_return named.adjusted(QUrl::StripTrailingSlash);
    } catch (const Error&) {
        // Most homeservers have no such record.
    }
    co_return server;
}

Task<> Auth::loginWithPassword(QString user, QString password) {
    return signIn(Path("v3/login"),
                  Json::object({{"type", QString(login_type::kPassword)},
                                {"identifier", Json::object({{"type", "m.id.user"}, {"user", user}})},
                                {"password", password}}));
}

QUrl Auth::ssoRedirectUri(const QUrl& redirect) const {
    return _client.api().url(Path("v3/login/sso/redirect"),
                             {{"redirectUrl", redirect.toString(QUrl::FullyEncoded)}});
}

Task<> Auth::loginWithToken(QString token) {
    return signIn(Path("v3/login"), Json::object({{"type", QString(login_type::kToken)}, {"token", token}}));
}

Task<> Auth::registerAccount(QString username, QString password, std::optional<Json> auth) {
    Json body = Json::object({{"username", username}, {"password", password}});
    if (auth) body.set("auth", std::move(*auth));
    return signIn(Path("v3/register"), std::move(body));
}

Task<> Auth::signIn(Path path, Json body) {
    requireSignedOut(_client);
    // Only the same device can go on with the stored keys.
    if (_client.loginState() == LoginState::softLoggedOut) body.set("device_id", _client.deviceId());

    // Read before the request, so that the session is stored with the server that was asked, even
    // if the client's homeserver changes meanwhile.
    const QUrl homeserver = _client.homeserver();
    const Json answer = co_await _client.api().post(path, body);
    co_await _client.beginSession({.homeserver = homeserver,
                                   .userId = UserId(requiredText(answer, "user_id")),
                                   .deviceId = requiredText(answer, "device_id"),
                                   .accessToken = requiredText(answer, "access_token")});
}

Task<> Auth::logout() {
    // A failure counts while the access token is still there: rethrowing then skips
    // `forgetSession`, so logging out can be tried again. Without a token the session is over, and
    // the store is emptied as after a success.
    try {
        if (_client.isLoggedIn()) co_await _client.api().post(Path("v3/logout"));
    } catch (const Error&) {
        // The server may have ended the session already, or the sync may have learned of the end first.
        if (!_client.api().accessToken().isEmpty()) throw;
    }
    co_await forgetSession();
}

Task<> Auth::forgetSession() {
    return _client.endSession();
}

}  // namespace ostrel::matrix
