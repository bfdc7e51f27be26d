#include "base/http_client.h"

#include <algorithm>

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "base/event_loop.h"

namespace ostrel {
namespace {

using Kind = HttpError::Kind;

constexpr int kMaxRedirects = 5;
constexpr qint64 kBytesPerPiece = 256 * 1024;
/// How long a turn of the event loop goes on reading a body: about a frame. A fast line delivers more at once
/// than can be copied unnoticed, but a window that is busy drawing turns its loop seldom, and each turn more
/// may wait for a frame to be drawn. Real time, not the `Clock`'s: the real event loop must keep turning.
constexpr Duration kReadingPerTurn = 16ms;

bool isWebUrl(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == u"https" || url.scheme() == u"http");
}

bool isRedirect(const HttpResponse& response) {
    const int status = response.status;
    return (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
           response.headers.contains("location");
}

/// Any other header might be a credential, whatever its name.
bool mayCrossOrigins(const QByteArray& header) {
    static const QByteArrayList kHarmless = {"accept",   "accept-encoding", "accept-language",
                                             "if-range", "range",           "user-agent"};
    return kHarmless.contains(header.toLower());
}

void applyRedirect(HttpRequest& request, const HttpResponse& redirect) {
    const QUrl target = request.url.resolved(QUrl::fromEncoded(redirect.headers["location"]));
    if (redirect.status == 303 || (redirect.status <= 302 && request.method == "POST")) {
        request.method = "GET";
        request.body.clear();
    }
    const bool leavesOrigin = !isSameOrigin(request.url, target);
    const bool downgrades = request.url.scheme() == u"https" && target.scheme() != u"https";
    if (!isWebUrl(target) || downgrades || (leavesOrigin && !request.body.isEmpty())) {
        throw HttpError(Kind::badRedirect, QStringLiteral("Refused a redirect to ") + loggableUrl(target));
    }
    if (leavesOrigin)
        request.headers.removeIf([](const auto& header) { return !mayCrossOrigins(header.key()); });
    request.url = target;
}

/// Qt reports error statuses as errors too; only these mean that the answer is missing or incomplete.
bool isTransportError(QNetworkReply::NetworkError error) {
    return (error != QNetworkReply::NoError && error <= QNetworkReply::UnknownProxyError) ||
           error == QNetworkReply::ProtocolFailure;
}

/// Our own wording, since Qt's texts may quote the URL with its query.
HttpError transportError(QNetworkReply::NetworkError error, const QUrl& url) {
    switch (error) {
        case QNetworkReply::HostNotFoundError:
            return {Kind::hostNotFound, QStringLiteral("Host not found: ") + url.host()};
        case QNetworkReply::ConnectionRefusedError:
            return {Kind::refused, QStringLiteral("Could not connect to ") + url.host()};
        case QNetworkReply::SslHandshakeFailedError:
            return {Kind::tls, QStringLiteral("No secure connection to ") + url.host()};
        default: return {Kind::connection, QStringLiteral("Could not connect to ") + url.host()};
    }
}

/// One request from its start to its outcome, across redirects. It deletes itself afterwards.
class Exchange final : public QObject {
public:
    Exchange(QNetworkAccessManager& network, Clock& clock, HttpRequest request,
             Completer<HttpResponse> outcome)
        : QObject(&network),
          _network(network),
          _request(std::move(request)),
          _outcome(std::move(outcome)),
          _headDeadline(clock),
          _totalDeadline(clock),
          _stallDeadline(clock),
          _onAbort(_request.abort, [this] { post(*this, [this] { abort(); }); }) {
        if (_request.headTimeout) startDeadline(_headDeadline, *_request.headTimeout);
        if (_request.totalTimeout) startDeadline(_totalDeadline, *_request.totalTimeout);
        _request.abort.stop_requested() ? abort() : step(&Exchange::open);
    }

private:
    /// Every entry from the event loop goes through here, which turns exceptions into the outcome.
    void step(const std::function<void(Exchange*)>& action) {
        if (_outcome.isCompleted()) return;
        try {
            action(this);
        } catch (...) {
            _outcome.fail(std::current_exception());
        }
        if (!_outcome.isCompleted()) return;
        closeReply();
        deleteLater();
    }

    void abort() {
        step([](auto) { throw HttpError(Kind::aborted, QStringLiteral("The request was aborted")); });
    }

    void startDeadline(Timer& timer, Duration limit) {
        timer.start(limit, [this] {
            step([this](auto) {
                throw TimeoutError(QStringLiteral("Timed out: ") + loggableUrl(_request.url));
            });
        });
    }

    void open() {
        if (!isWebUrl(_request.url)) {
            throw HttpError(Kind::invalidUrl,
                            QStringLiteral("Not a web address: ") + loggableUrl(_request.url));
        }
        _response = {.url = _request.url};
        // A body, even an empty one, makes Qt start the request only in a later turn of the event loop, which
        // a busy window can put off for a frame or more. Without one it goes to the network's thread at once.
        const bool hasBody =
            !_request.body.isEmpty() || (_request.method != "GET" && _request.method != "HEAD");
        _reply = hasBody ? _network.sendCustomRequest(networkRequest(), _request.method, _request.body)
                         : _network.sendCustomRequest(networkRequest(), _request.method);
        connect(_reply, &QNetworkReply::metaDataChanged, this, [this] { step(&Exchange::readHead); });
        connect(_reply, &QNetworkReply::readyRead, this, [this] { step(&Exchange::readBody); });
        connect(_reply, &QNetworkReply::finished, this, [this] { step(&Exchange::finish); });
        connect(_reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
            if (_request.onUploadProgress && total > 0)
                step([&](auto) { _request.onUploadProgress(sent, total); });
        });
    }

    QNetworkRequest networkRequest() const {
        QNetworkRequest request(_request.url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        // `maxBodyBytes` bounds the body; Qt's own guess at a decompression bomb trips over large syncs.
        request.setDecompressedSafetyCheckThreshold(-1);
        request.setRawHeader("User-Agent", "Ostrel");
        // Set only when the request names none, so that the headers go out in the request's own order.
        if (!_request.body.isEmpty() && !_request.headers.contains("Content-Type"))
            request.setRawHeader("Content-Type", "application/octet-stream");
        for (const auto& [name, value] : _request.headers.asKeyValueRange())
            request.setRawHeader(name, value);
        return request;
    }

    void readHead() {
        const int status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (_response.status != 0 || status < 200) return;
        _response.status = status;
        for (const auto& [name, value] : _reply->rawHeaderPairs()) _response.headers[name.toLower()] = value;
        if (isRedirect(_response)) return followRedirect();

        _headDeadline.stop();
        startDeadline(_stallDeadline, _request.stallTimeout);
        if (_request.method != "HEAD") {
            checkSize(announcedSize());
            // Read straight into its place: a first sync is tens of megabytes, and a second copy would touch
            // as much fresh memory again.
            if (!_request.onData && announcedSize() > 0) _body.reserve(announcedSize());
        }
        if (_request.onHead) _request.onHead(_response);
    }

    void followRedirect() {
        if (++_redirects > kMaxRedirects)
            throw HttpError(Kind::badRedirect, QStringLiteral("Too many redirects"));
        applyRedirect(_request, _response);
        closeReply();
        open();
    }

    /// What has arrived, piece by piece, for up to `kReadingPerTurn`; the rest in the next turn.
    void readBody() {
        if (_isReading) return;
        const QDeadlineTimer turn(kReadingPerTurn);
        qint64 read = 0;
        do {
            const qint64 piece = _request.onData ? readPiece() : readIntoBody();
            if (piece == 0) break;
            read += piece;
        } while (!turn.hasExpired());
        if (read == 0) return _isComplete ? conclude() : void();
        _isReading = true;
        post(*this, [this] {
            _isReading = false;
            step(&Exchange::readBody);
        });
        startDeadline(_stallDeadline, _request.stallTimeout);
        if (_request.onDownloadProgress) _request.onDownloadProgress(_received, announcedSize());
    }

    qint64 readPiece() {
        QByteArray piece = _reply->isOpen() ? _reply->read(kBytesPerPiece) : QByteArray();
        piece.squeeze();
        checkSize(_received += piece.size());
        if (!piece.isEmpty()) _request.onData(piece);
        return piece.size();
    }

    /// The body grows as Qt's arrays do, so that one of unannounced length is copied a few times in all, not
    /// with every piece.
    qint64 readIntoBody() {
        const qint64 wanted = _reply->isOpen() ? std::min(_reply->bytesAvailable(), kBytesPerPiece) : 0;
        if (wanted <= 0) return 0;
        checkSize(_received + wanted);
        const qsizetype start = _body.size();
        _body.resize(start + wanted);
        const qint64 read = std::max<qint64>(_reply->read(_body.data() + start, wanted), 0);
        _body.truncate(start + read);
        _received += read;
        return read;
    }

    void finish() {
        if (_response.status == 0) throw transportError(_reply->error(), _request.url);
        _isComplete = true;
        readBody();
    }

    void conclude() {
        if (isTransportError(_reply->error())) {
            throw HttpError(Kind::cutOff,
                            QStringLiteral("The answer of %1 was cut off").arg(_request.url.host()));
        }
        _response.body = std::exchange(_body, {});
        _outcome.complete(std::move(_response));
    }

    qint64 announcedSize() const {
        bool known = false;
        const qint64 size = _response.headers.value("content-length").toLongLong(&known);
        return known ? size : -1;
    }

    void checkSize(qint64 bytes) const {
        if (bytes <= _request.maxBodyBytes) return;
        const qint64 limit = _request.maxBodyBytes;
        const QString bound = limit >= (qint64{1} << 20) ? QString::number(limit >> 20) + " MiB"
                              : limit >= 1024            ? QString::number(limit >> 10) + " KiB"
                                                         : QString::number(limit) + " bytes";
        throw HttpError(Kind::tooLarge,
                        QStringLiteral("The answer of %1 is larger than %2").arg(_request.url.host(), bound));
    }

    void closeReply() {
        if (!_reply) return;
        _reply->disconnect(this);
        // Not from inside the reply's own signal, which goes on to use its buffers.
        post(*_reply, [reply = _reply] {
            reply->abort();
            reply->deleteLater();
        });
        _reply = nullptr;
    }

    QNetworkAccessManager& _network;
    HttpRequest _request;
    Completer<HttpResponse> _outcome;
    Timer _headDeadline;
    Timer _totalDeadline;
    Timer _stallDeadline;
    std::stop_callback<std::function<void()>> _onAbort;
    QNetworkReply* _reply = nullptr;
    HttpResponse _response;
    QByteArray _body;  ///< Unless the request takes it piece by piece.
    qint64 _received = 0;
    bool _isReading = false;
    bool _isComplete = false;  ///< Nothing more will arrive, though not all may have been read.
    int _redirects = 0;
};

}  // namespace

const Provider<HttpClient> httpClientProvider([](ProviderScope& scope) {
    return std::make_unique<NetworkHttpClient>(scope.get(clockProvider));
});

Task<HttpResponse> NetworkHttpClient::send(HttpRequest request) {
    if (!_network) _network = new QNetworkAccessManager(this);
    const Completer<HttpResponse> outcome;
    new Exchange(*_network, _clock, std::move(request), outcome);
    return outcome.task();
}

}  // namespace ostrel
