/*
 * Searches GIFs at three services over HTTP and decides which of them can be used. GifServices
 * checks the preferences, address and key, and makes a provider that holds its own copy of that
 * setup. A provider's fetch builds the parameters, sends them through ServiceSetup::get, lets
 * bodyOf turn a bad status into an Error and passes the JSON to the matching page parser. The
 * KLIPY key is not among the endpoints: it comes from the homeserver through configOf, whose
 * result the caller must hand to gifSearchProvider.
 */
#include "features/stickers/gifs/gif_search.h"

#include "base/deployment.h"
#include "features/stickers/gifs/gif_pages.h"

namespace ostrel {

Q_LOGGING_CATEGORY(lcGifs, "ostrel.gifs")

namespace {

constexpr int kGifsPerPage = 24;
constexpr Duration kSearchTimeout = 15s;
constexpr Duration kConfigTimeout = 10s;
constexpr qint64 kMaxAnswerBytes = 4 * 1024 * 1024;
constexpr qint64 kMaxGifBytes = 64 * 1024 * 1024;

using Parameters = std::vector<std::pair<QString, QString>>;

/// What all three services are made from.
struct ServiceSetup {
    QString address;
    QString key;
    QString locale;
    GifContentFilter filter;
    HttpClient* http;

    Task<HttpResponse> get(const QString& path, const Parameters& parameters) const {
        // The paths begin with a slash, so one at the end of the address is dropped to avoid a
        // double slash.
        const QUrl url((address.endsWith(u'/') ? address.chopped(1) : address) + path);
        return http->send({.url = withQuery(url, parameters),
                           .totalTimeout = kSearchTimeout,
                           .maxBodyBytes = kMaxAnswerBytes});
    }
};

// The result refers into the response, so the caller must keep that alive while reading it. A
// status of 429 from Tenor throws an Error reading "Tenor 429".
const QByteArray& bodyOf(const HttpResponse& response, const QString& source) {
    if (response.status != 200) throw Error(source + u' ' + QString::number(response.status));
    return response.body;
}

class TenorSearchProvider final : public GifSearchProvider {
public:
    explicit TenorSearchProvider(ServiceSetup setup) : _setup(std::move(setup)) {}

private:
    Task<GifPage> fetch(QString query, int page) override {
        Parameters parameters{{"key", _setup.key},
                              {"client_key", "tenor_web"},
                              {"locale", _setup.locale},
                              {"limit", QString::number(kGifsPerPage)},
                              {"contentfilter", nameOf(_setup.filter)},
                              {"media_filter", "gif,webp,tinywebp"}};
        if (!query.isEmpty()) parameters.emplace_back("q", query);
        // Later pages are reached by a position that comes with the page before. Page 3 of a query
        // can be had only after this provider has fetched page 2 of it; otherwise the answer is an
        // empty page, without a request.
        if (page != 1) {
            const auto position = _positions.find({query, page});
            if (position == _positions.end()) co_return GifPage();
            parameters.emplace_back("pos", position->second);
        }
        const QString path = query.isEmpty() ? QString("/v2/featured") : QString("/v2/search");
        const HttpResponse response = co_await _setup.get(path, parameters);
        const Json answer = Json::parse(bodyOf(response, "Tenor"));
        // An empty position marks the last page, so nothing is stored for a page after it.
        if (const QString next = answer["next"].toString(); !next.isEmpty())
            _positions[{query, page + 1}] = next;
        co_return parseTenorPage(answer);
    }

    ServiceSetup _setup;
    /// By query and page: where that page begins, as the page before it said.
    std::map<std::pair<QString, int>, QString> _positions;
};

class GiphySearchProvider final : public GifSearchProvider {
public:
    explicit GiphySearchProvider(ServiceSetup setup) : _setup(std::move(setup)) {}

private:
    Task<GifPage> fetch(QString query, int page) override {
        // Indexed by the numeric value of the filter, so the order must follow that of
        // GifContentFilter, and a value past 3 would read outside the list.
        static const QStringList ratingsByFilter{"r", "pg-13", "pg", "g"};
        // The offset counts GIFs, not pages: page 3 begins at (3 - 1) * 24 = 48.
        Parameters parameters{{"api_key", _setup.key},
                              {"limit", QString::number(kGifsPerPage)},
                              {"offset", QString::number((page - 1) * kGifsPerPage)},
                              {"rating", ratingsByFilter[static_cast<int>(_setup.filter)]}};
        if (!query.isEmpty()) {
            parameters.emplace_back("q", query);
            parameters.emplace_back("lang", _setup.locale);
        }
        const QString path = query.isEmpty() ? QString("/v1/gifs/trending") : QString("/v1/gifs/search");
        const HttpResponse response = co_await _setup.get(path, parameters);
        co_return parseGiphyPage(Json::parse(bodyOf(response, "GIPHY")));
    }

    ServiceSetup _setup;
};

class KlipySearchProvider final : public GifSearchProvider {
public:
    KlipySearchProvider(ServiceSetup setup, QString customerId)
        : _setup(std::move(setup)), _customerId(std::move(customerId)) {}

private:
    Task<GifPage> fetch(QString query, int page) override {
        Parameters parameters{{"page", QString::number(page)},
                              {"per_page", QString::number(kGifsPerPage)},
                              {"customer_id", _customerId},
                              {"locale", _setup.locale},
                              {"content_filter", nameOf(_setup.filter)}};
        if (!query.isEmpty()) parameters.emplace_back("q", query);
        // The key comes from the homeserver, and must not steer the path.
        const QString key = QString::fromLatin1(QUrl::toPercentEncoding(_setup.key));
        const QString endpoint = query.isEmpty() ? QString("trending") : QString("search");
        // A slash inside the key is "%2F" by now, so the key stays one segment of the path.
        const QString path = "/api/v1/" + key + "/gifs/" + endpoint;
        const HttpResponse response = co_await _setup.get(path, parameters);
        co_return parseKlipyPage(Json::parse(bodyOf(response, "KLIPY")));
    }

    ServiceSetup _setup;
    QString _customerId;
};

}  // namespace

const Provider<GifEndpoints> gifEndpointsProvider([](ProviderScope&) {
    return std::make_unique<GifEndpoints>(GifEndpoints{.tenorUrl = deployment::tenorApiUrl,
                                                       .tenorKey = deployment::tenorApiKey,
                                                       .giphyUrl = deployment::giphyApiUrl,
                                                       .giphyKey = deployment::giphyApiKey,
                                                       .klipyUrl = deployment::klipyApiUrl});
});

const Provider<HttpClient> gifHttpClientProvider([](ProviderScope& scope) {
    return std::make_unique<NetworkHttpClient>(scope.get(clockProvider));
});

const Provider<GifServices> gifServicesProvider([](ProviderScope& scope) {
    return std::make_unique<GifServices>(scope.get(gifEndpointsProvider), scope.get(gifPrefsProvider),
                                         scope.get(gifHttpClientProvider));
});

std::optional<GifConfig> parseGifWellKnown(JsonView document) {
    const QString key = document["key"].toString().trimmed();
    if (document["provider"].utf8() != "klipy" || key.isEmpty()) return std::nullopt;
    return GifConfig{key};
}

// Taking the name by value lets the coroutine keep it across the wait; the HTTP client is only
// referred to and must outlive the task.
Task<std::optional<GifConfig>> fetchGifConfig(QString serverName, HttpClient& http) {
    if (serverName.isEmpty()) co_return std::nullopt;
    const HttpRequest request{.url = QUrl("https://" + serverName + "/.well-known/ostrel/gif"),
                              .totalTimeout = kConfigTimeout,
                              .maxBodyBytes = kMaxAnswerBytes};
    const HttpResponse response = co_await http.send(request);
    // A 404 means that the homeserver offers no config, which is a normal result. Any other status
    // but 200 throws in bodyOf, while a body that is not JSON is read as an empty document and
    // yields no config.
    if (response.status == 404) co_return std::nullopt;
    co_return parseGifWellKnown(Json::tryParse(bodyOf(response, "GIF config")).value_or(Json()));
}

Task<QByteArray> downloadGif(HttpClient& http, QUrl url) {
    const HttpRequest request{.url = url, .maxBodyBytes = kMaxGifBytes};
    const HttpResponse response = co_await http.send(request);
    co_return bodyOf(response, "HTTP");
}

std::unique_ptr<GifSearchProvider> GifServices::gifSearchProvider(
    const QString& locale, const QString& name, const std::optional<GifConfig>& config) const {
    if (!_prefs.prefs().enabled) return nullptr;
    // The locale and filter are copied here, so a later change of preference reaches only
    // providers made after it.
    ServiceSetup setup{.locale = locale, .filter = _prefs.prefs().filter, .http = &_http};
    // Fills in the setup and tells whether it is complete. It runs only for the service whose name
    // matched, because && stops at the first false operand; for KLIPY that also keeps config->key
    // from being read without a config.
    const auto setUp = [&setup](const QString& address, const QString& key) {
        setup.address = address;
        setup.key = key;
        return !address.isEmpty() && !key.isEmpty();
    };
    if (name == u"tenor" && setUp(_endpoints.tenorUrl, _endpoints.tenorKey))
        return std::make_unique<TenorSearchProvider>(setup);
    if (name == u"giphy" && setUp(_endpoints.giphyUrl, _endpoints.giphyKey))
        return std::make_unique<GiphySearchProvider>(setup);
    if (name == u"klipy" && config && setUp(_endpoints.klipyUrl, config->key))
        return std::make_unique<KlipySearchProvider>(setup, _prefs.customerId());
    return nullptr;
}

Task<std::optional<GifConfig>> GifServices::configOf(const QString& serverName) {
    // The task is kept rather than its result, so a second caller gets the same request even while
    // it is still running. Entries are not removed, whatever the outcome.
    if (!_configs.contains(serverName)) _configs.emplace(serverName, fetchGifConfig(serverName, _http));
    return _configs.at(serverName);
}

}  // namespace ostrel
