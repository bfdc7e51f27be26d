#pragma once

#include <memory>

#include "base/http_client.h"

namespace ostrel {

/// How long a homeserver may take to begin its answer: long for media, a little more than its own wait for a
/// sync.
Duration requestTimeoutFor(const QUrl& url);

/// Whether an error status is a normal answer and so not worth recording.
bool isExpectedErrorResponse(const QString& path, int status);

/// The connection of a Matrix client: gives each request its time-out and reports the error statuses.
class FullRequestTimeoutHttpClient final : public HttpClient {
public:
    /// `url` is without its query.
    using FailureReporter = std::function<void(const QString& method, int status, const QString& url)>;

    FullRequestTimeoutHttpClient(std::unique_ptr<HttpClient> inner, FailureReporter report)
        : _inner(std::move(inner)), _report(std::move(report)) {}

    Task<HttpResponse> send(HttpRequest request) override;

private:
    std::unique_ptr<HttpClient> _inner;
    FailureReporter _report;
};

}  // namespace ostrel
