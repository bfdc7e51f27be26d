#pragma once

#include <optional>

#include <QObject>
#include <QStringList>
#include <QUrl>

#include "base/json.h"
#include "base/task.h"

namespace ostrel::matrix {

class Client;
class Path;

namespace login_type {
inline constexpr QLatin1StringView kPassword{"m.login.password"};
inline constexpr QLatin1StringView kToken{"m.login.token"};
inline constexpr QLatin1StringView kSso{"m.login.sso"};
inline constexpr QLatin1StringView kDummy{"m.login.dummy"};
}  // namespace login_type

struct HomeserverCheck {
    QUrl baseUrl;
    QStringList loginTypes;
};

/// Signing in and out. A login has stored its session when it returns, and the sync is starting.
class Auth : public QObject {
    Q_OBJECT

public:
    explicit Auth(Client& client);

    /// Follows the well-known record of `server`, if any, reads the versions and login flows, and makes the
    /// result the client's homeserver. Fails when the server offers none of password, token and single
    /// sign-on, and while the client is logged in.
    Task<HomeserverCheck> checkHomeserver(QUrl server);

    /// `user` is a localpart or a full id.
    Task<> loginWithPassword(QString user, QString password);
    /// The page that starts single sign-on and ends at `redirect` with the query parameter "loginToken".
    QUrl ssoRedirectUri(const QUrl& redirect) const;
    Task<> loginWithToken(QString token);
    /// Creates an account and signs in. The server asks for `auth` with a `MatrixError` that lists flows.
    Task<> registerAccount(QString username, QString password, std::optional<Json> auth = {});

    /// Ends the session on the server, then empties the store. When the server cannot be told, it fails and
    /// nothing is forgotten.
    Task<> logout();
    /// Empties the store without telling the server, for a session that is already gone there.
    Task<> forgetSession();

private:
    Task<> signIn(Path path, Json body);
    Task<QUrl> discover(QUrl server);

    Client& _client;
};

}  // namespace ostrel::matrix
