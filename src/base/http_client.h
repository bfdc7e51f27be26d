#pragma once

#include <QObject>

#include "base/http.h"
#include "base/provider.h"
#include "base/task.h"

class QNetworkAccessManager;

namespace ostrel {

/// Sends HTTP requests. Destroying a client cancels those in flight.
class HttpClient : public QObject {
public:
    /// Fails with `HttpError` or `TimeoutError`; an error status is no failure.
    virtual Task<HttpResponse> send(HttpRequest request) = 0;
};

/// The client that talks to the network, without cookies or a cache.
///
/// Redirects are followed, but never from HTTPS to HTTP, and neither the request's credentials nor its body
/// go to another origin. Each instance opens at most six connections per host, so bulk transfers get their
/// own.
class NetworkHttpClient final : public HttpClient {
public:
    explicit NetworkHttpClient(Clock& clock) : _clock(clock) {}

    Task<HttpResponse> send(HttpRequest request) override;

private:
    Clock& _clock;
    QNetworkAccessManager* _network = nullptr;  ///< Made on first use, to keep it out of the start-up.
};

/// For everything that is not an account's Matrix traffic.
extern const Provider<HttpClient> httpClientProvider;

}  // namespace ostrel
