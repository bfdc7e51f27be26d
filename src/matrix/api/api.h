#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QUrl>

#include "base/http_client.h"
#include "base/json.h"
#include "matrix/api/path.h"
#include "matrix/errors.h"

namespace ostrel::matrix {

using Query = std::vector<std::pair<QString, QString>>;

struct ServerVersions {
    QStringList versions;
    /// The unstable features that are switched on.
    QStringList unstableFeatures;

    /// Whether any listed version is "v1.`minor`" or later.
    bool isAtLeast(int minor) const;

    bool operator==(const ServerVersions&) const = default;
};

/// Requests to the account's homeserver, with its access token. Nothing is retried. An error status is a
/// `MatrixError`, and a success that is no JSON object a `BadResponseError`.
///
///     const Json answer = co_await client.api().get(Path("v3/rooms/{}/aliases", roomId));
class Api : public QObject {
    Q_OBJECT

public:
    explicit Api(std::unique_ptr<HttpClient> http) : _http(std::move(http)) {}

    const QUrl& homeserver() const { return _homeserver; }
    /// Empty unless logged in.
    const QString& accessToken() const { return _accessToken; }
    void setHomeserver(QUrl homeserver);
    /// Requests that are still on their way under another token fail.
    void setAccessToken(QString token) { _accessToken = std::move(token); }

    Task<Json> get(const Path& path, const Query& query = {});
    Task<Json> post(const Path& path, JsonView body = {}, const Query& query = {});
    Task<Json> put(const Path& path, JsonView body = {}, const Query& query = {});
    Task<Json> remove(const Path& path, JsonView body = {});

    /// Asked once per homeserver.
    Task<ServerVersions> versions();

    QUrl url(const Path& path, const Query& query = {}) const;
    /// The request that the calls above make, to be adjusted and passed to `call` or `send`.
    HttpRequest request(QByteArray method, const Path& path, const Query& query = {},
                        JsonView body = {}) const;
    Task<Json> call(HttpRequest request);
    /// The same without reading the body of a success, over `http` if one is given.
    Task<HttpResponse> send(HttpRequest request, HttpClient* http = nullptr);
    /// The bare connection: no token, and no status is an error.
    HttpClient& http() const { return *_http; }

signals:
    /// The server no longer knows the access token. After a soft logout it still knows the device.
    void tokenRejected(bool softLogout);

private:
    std::unique_ptr<HttpClient> _http;
    QUrl _homeserver;
    QString _accessToken;
    std::optional<ServerVersions> _versions;
};

/// The member `key` of a server's answer; a `BadResponseError` unless it is a text that is not empty.
QString requiredText(JsonView answer, const char* key);

}  // namespace ostrel::matrix
