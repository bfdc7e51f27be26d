#pragma once

#include <map>

#include <QLoggingCategory>

#include "base/http_client.h"
#include "base/json.h"
#include "core/prefs/gif_prefs.h"
#include "features/stickers/gifs/gif_item.h"

namespace ostrel {

Q_DECLARE_LOGGING_CATEGORY(lcGifs)

/// One GIF service. Pages are numbered from 1.
class GifSearchProvider : public QObject {
public:
    Task<GifPage> search(const QString& query, int page) { return fetch(query, page); }
    Task<GifPage> trending(int page) { return fetch({}, page); }

private:
    /// An empty `query` asks for what is trending.
    virtual Task<GifPage> fetch(QString query, int page) = 0;
};

/// What a homeserver hands out so that its users can search KLIPY.
struct GifConfig {
    QString key;
};

std::optional<GifConfig> parseGifWellKnown(JsonView document);
Task<std::optional<GifConfig>> fetchGifConfig(QString serverName, HttpClient& http);

/// The bytes of a preview, or of a GIF to send.
Task<QByteArray> downloadGif(HttpClient& http, QUrl url);

/// Where the services are. One whose address or key is empty is not set up.
struct GifEndpoints {
    QString tenorUrl;
    QString tenorKey;
    QString giphyUrl;
    QString giphyKey;
    QString klipyUrl;
};

/// Makes the services as the user's preferences have them.
class GifServices : public QObject {
public:
    GifServices(GifEndpoints endpoints, GifPrefsController& prefs, HttpClient& http)
        : _endpoints(std::move(endpoints)), _prefs(prefs), _http(http) {}

    /// `name` is "tenor", "giphy" or "klipy". Null while GIF search is off, and for a service that is not set
    /// up.
    std::unique_ptr<GifSearchProvider> gifSearchProvider(const QString& locale, const QString& name,
                                                         const std::optional<GifConfig>& config) const;
    /// Asks each homeserver once.
    Task<std::optional<GifConfig>> configOf(const QString& serverName);

private:
    GifEndpoints _endpoints;
    GifPrefsController& _prefs;
    HttpClient& _http;
    std::map<QString, Task<std::optional<GifConfig>>> _configs;
};

extern const Provider<GifEndpoints> gifEndpointsProvider;
/// For all GIF traffic.
extern const Provider<HttpClient> gifHttpClientProvider;
extern const Provider<GifServices> gifServicesProvider;

}  // namespace ostrel
