/*
 * Picks a time-out from each request's URL, sends the request through an inner client and reports
 * unexpected error statuses. The response is returned unchanged either way.
 */
#include "core/matrix/request_timeouts.h"

#include <QUrlQuery>

namespace ostrel {
namespace {

constexpr Duration kRequestTimeout = 15s;
constexpr Duration kMediaTimeout = 120s;

}  // namespace

Duration requestTimeoutFor(const QUrl& url) {
    const QString path = url.path();
    if (path.contains("/media/")) return kMediaTimeout;
    if (!path.endsWith("/sync")) return kRequestTimeout;

    bool isNumber = false;
    const Duration longPoll(QUrlQuery(url).queryItemValue("timeout").toInt(&isNumber));
    // The server may hold a sync back for its long poll, so that wait is added to the usual 15 s.
    // Without a readable number the sum is 30 s; a negative one adds nothing.
    return kRequestTimeout + (isNumber ? std::max(longPoll, Duration::zero()) : kRequestTimeout);
}

bool isExpectedErrorResponse(const QString& path, int status) {
    return status == 404 && path.contains("/room_keys/keys/");
}

Task<HttpResponse> FullRequestTimeoutHttpClient::send(HttpRequest request) {
    // The request is moved away below, so what the report needs is copied first.
    const QUrl url = request.url;
    const QString method = QString::fromLatin1(request.method);
    // A large upload asks for more.
    request.headTimeout = std::max(request.headTimeout.value_or(0s), requestTimeoutFor(url));

    HttpResponse response = co_await _inner->send(std::move(request));
    if (response.status >= 400 && !isExpectedErrorResponse(url.path(), response.status))
        _report(method, response.status, loggableUrl(url));
    co_return response;
}

}  // namespace ostrel
