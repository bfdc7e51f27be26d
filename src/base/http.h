#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include <QByteArray>
#include <QMap>
#include <QUrl>

#include "base/clock.h"
#include "base/error.h"

namespace ostrel {

/// In a response the names are in lower case.
using HttpHeaders = QMap<QByteArray, QByteArray>;

/// `total` is -1 while unknown.
using HttpProgress = std::function<void(qint64 done, qint64 total)>;

struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;
    QUrl url;  ///< After redirects.

    bool isSuccess() const { return status >= 200 && status < 300; }
};

/// The callbacks may run after the caller's coroutine is gone, so they guard what they capture. An exception
/// that one of them throws ends the request and becomes its failure.
struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    QByteArray body;

    /// From the start until status and headers have arrived.
    std::optional<Duration> headTimeout;
    /// From the start until the last byte has arrived.
    std::optional<Duration> totalTimeout;
    /// The longest pause within the answer's body.
    Duration stallTimeout = 60s;
    /// A longer body fails the request.
    qint64 maxBodyBytes = qint64{1} << 30;
    /// Requesting a stop, on the main thread, aborts the request.
    std::stop_token abort;

    HttpProgress onUploadProgress;
    HttpProgress onDownloadProgress;
    /// Called once with the final answer's status and headers, before its body.
    std::function<void(const HttpResponse&)> onHead;
    /// When set, the body is handed over piece by piece instead of being collected.
    std::function<void(const QByteArray&)> onData;
};

/// The request got no complete answer. An answer with an error status is a response, and running out of time
/// is a `TimeoutError`. The message never holds the URL's query.
class HttpError : public Error {
public:
    /// `refused`: nothing listens at the host's port.
    enum class Kind {
        hostNotFound,
        refused,
        connection,
        tls,
        cutOff,
        badRedirect,
        tooLarge,
        aborted,
        invalidUrl
    };

    HttpError(Kind kind, const QString& message) : Error(message), _kind(kind) {}
    Kind kind() const { return _kind; }

private:
    Kind _kind;
};

struct FormField {
    QString name;
    QByteArray content;
    QString fileName;  ///< Empty for a plain field.
    QByteArray contentType;
};

/// Makes `fields` the request's body, as `multipart/form-data`.
void setMultipartBody(HttpRequest& request, const std::vector<FormField>& fields);

/// Whether scheme, host and port are the same.
bool isSameOrigin(const QUrl& left, const QUrl& right);

/// Without user, query and fragment: the form in which a URL may be logged.
QString loggableUrl(const QUrl& url);

/// Replaces the query, percent-encoding all that could change its meaning (`QUrlQuery` leaves "+" alone).
QUrl withQuery(QUrl url, const std::vector<std::pair<QString, QString>>& parameters);

}  // namespace ostrel
