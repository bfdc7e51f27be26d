/*
 * Serves scripted HTTP over loopback sockets, and can stand as a proxy before a real server. Bytes
 * gather per connection until a whole request is parsed; it is recorded, wrapped in an exchange
 * that its socket owns, and given to the first matching rule, whose handler answers, forwards,
 * delays or breaks it. A forward opens a second socket to the upstream and reads the reply with
 * the same parser. All of this runs on Qt signals, so the thread's event loop must spin for
 * anything to be served.
 */
#include "support/scripted_server.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>

namespace ostrel::test {
namespace {

// A request or a response. `startLine` is split at spaces: "GET /x HTTP/1.1" has the method at 0
// and the target at 1, "HTTP/1.1 200 OK" has the status at 1.
struct HttpMessage {
    QByteArrayList startLine;
    HttpHeaders headers;
    QByteArray body;
    QByteArrayList headerOrder;
};

/// Nothing until the head and the announced length of the body have arrived.
std::optional<HttpMessage> parseMessage(const QByteArray& bytes) {
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    if (headEnd < 0) return std::nullopt;
    QByteArrayList lines = bytes.first(headEnd).split('\n');
    HttpMessage message{.startLine = lines.takeFirst().trimmed().split(' ')};
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        message.headers.insert(line.left(colon).toLower(), line.mid(colon + 1).trimmed());
        message.headerOrder.append(line.left(colon).toLower());
    }
    const qsizetype bodyStart = headEnd + 4;
    // Without a content-length the value counts as 0, so the head alone completes the message and
    // the body is whatever has come so far. `forward` relies on this, and parses only once the
    // upstream's connection has ended.
    if (bytes.size() - bodyStart < message.headers.value("content-length").toLongLong()) return std::nullopt;
    message.body = bytes.sliced(bodyStart);
    return message;
}

/// Every connection carries one request, which keeps the framing trivial.
QByteArray head(const QByteArray& startLine, const HttpHeaders& headers, qsizetype bodySize) {
    QByteArray text =
        startLine + "\r\nconnection: close\r\ncontent-length: " + QByteArray::number(bodySize) + "\r\n";
    for (const auto& [name, value] : headers.asKeyValueRange()) {
        const QByteArray lowerName = name.toLower();
        // The framing headers are computed above and the given ones dropped, so a handler may
        // change a body without adjusting them: one that grows from 10 to 25 bytes is announced
        // with 25.
        if (lowerName != "connection" && lowerName != "content-length") text += name + ": " + value + "\r\n";
    }
    return text + "\r\n";
}

QSslConfiguration selfSigned(const QString& name) {
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                              "-noenc", "-days", "2", "-keyout", "-", "-subj", "/CN=" + name, "-addext",
                              "subjectAltName=DNS:localhost,IP:127.0.0.1"});
    if (!openssl.waitForFinished() || openssl.exitCode() != 0) throw Error("openssl made no certificate");
    // Key and certificate arrive as one PEM text, from which each class below picks its own block.
    const QByteArray pem = openssl.readAllStandardOutput();
    QSslConfiguration configuration;
    configuration.setLocalCertificate(QSslCertificate(pem));
    configuration.setPrivateKey(QSslKey(pem, QSsl::Ec));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

// Made once per process, so that trusted servers share one certificate and Qt's default
// configuration gains only one authority. Connections that took their configuration from the
// default earlier do not trust it, so the server has to exist before them.
QSslConfiguration trustedIdentity() {
    static const QSslConfiguration identity = [] {
        const QSslConfiguration made = selfSigned("Trusted test server");
        auto clients = QSslConfiguration::defaultConfiguration();
        clients.addCaCertificate(made.localCertificate());
        QSslConfiguration::setDefaultConfiguration(clients);
        return made;
    }();
    return identity;
}

std::unique_ptr<QTcpServer> makeListener(ScriptedServer::Tls tls) {
    if (tls == ScriptedServer::Tls::off) return std::make_unique<QTcpServer>();
    auto listener = std::make_unique<QSslServer>();
    listener->setSslConfiguration(tls == ScriptedServer::Tls::trusted ? trustedIdentity()
                                                                      : selfSigned("Stranger"));
    return listener;
}

/// Null while a server of another process holds the port: it may be down just now, and come back.
std::unique_ptr<QLockFile> claimPort(quint16 port) {
    // The test processes have to agree on this folder, as its lock files are how they see each
    // other's ports.
    static const QString folder = [] {
        const QString path = QDir::temp().filePath("ostrel-test-ports");
        QDir().mkpath(path);
        return path;
    }();
    auto claim = std::make_unique<QLockFile>(folder + u'/' + QString::number(port));
    // Only the end of its process frees a port, however long a test runs.
    claim->setStaleLockTime(0);
    return claim->tryLock(0) ? std::move(claim) : nullptr;
}

QByteArray rewritten(const QByteArray& body, const std::function<void(Json&)>& change) {
    // A body that is not JSON reaches `change` as an empty object.
    Json json = Json::tryParse(body).value_or(Json::object());
    change(json);
    return json.serialize();
}

}  // namespace

QString ServedRequest::path() const {
    // Cut before decoding, so that an encoded question mark (%3F) stays part of the path.
    return QUrl::fromPercentEncoding(target.split('?').first());
}

QString ServedRequest::query(const QString& name) const {
    // QUrlQuery leaves a plus as it is, while forms use it for a space: "a+b" is read as "a b",
    // and "a%2Bb" still as "a+b".
    const QString encoded = QString::fromUtf8(target).section(u'?', 1).replace(u'+', "%20");
    return QUrlQuery(encoded).queryItemValue(name, QUrl::FullyDecoded);
}

Answer Answer::json(const Json& body, int status) {
    return {.status = status, .body = body.serialize(), .headers = {{"content-type", "application/json"}}};
}

Answer Answer::matrixError(int status, const QString& code, const QString& message) {
    return json(Json::object({{"errcode", code}, {"error", message}}), status);
}

Answer Answer::redirect(const QUrl& location, int status) {
    return {.status = status, .headers = {{"location", location.toEncoded()}}};
}

// A child of the socket, which deletes it, so `serve` can create one with `new` and let go of it.
Exchange::Exchange(QTcpSocket& socket, ServedRequest request, QUrl upstream)
    : QObject(&socket), request(std::move(request)), _socket(socket), _upstream(std::move(upstream)) {}

void Exchange::answer(const Answer& answer) {
    begin(answer, answer.body.size());
    close();
}

void Exchange::begin(const Answer& answer, qsizetype bodyBytes) {
    // The announced length is that of the full body, which is how the client can tell that an
    // answer was cut: `script::cut()` announces 2 bytes and sends none.
    write(head("HTTP/1.1 " + QByteArray::number(answer.status) + " Scripted", answer.headers,
               answer.body.size()));
    write(answer.body.left(bodyBytes));
}

void Exchange::write(const QByteArray& bytes) {
    if (_socket.state() == QAbstractSocket::ConnectedState) _socket.write(bytes);
}

void Exchange::close() {
    // Data in the write buffer still goes out first, so `answer` can close right after writing; an
    // abort would lose it.
    _socket.disconnectFromHost();
}

void Exchange::forward(std::function<void(Answer)> then) {
    if (!then) then = [this](const Answer& upstreamAnswer) { answer(upstreamAnswer); };
    auto* upstream = new QTcpSocket(this);
    // Runs once, when the upstream ends the connection or cannot be reached. In the latter case
    // nothing has been read, no message is parsed, and the client gets a 502.
    const auto finish = [this, upstream, then] {
        const auto message = parseMessage(upstream->readAll());
        if (!message) return answer({.status = 502, .body = "Bad gateway"});
        then({.status = message->startLine.value(1).toInt(),
              .body = message->body,
              .headers = message->headers});
    };
    // HTTP/1.0 rules out chunks, and the answer ends with the connection, which Qt reports as an error.
    connect(upstream, &QTcpSocket::errorOccurred, this, finish, Qt::SingleShotConnection);
    HttpHeaders headers = request.headers;
    // An upstream that is offered no compression sends plain bytes, which `rewriteAnswer` can
    // parse as JSON.
    headers.remove("accept-encoding");
    // The upstream's URL has to name its port, as no default is filled in, and it is spoken to
    // without TLS. The request written next is buffered until the connection stands.
    upstream->connectToHost(_upstream.host(), quint16(_upstream.port()));
    upstream->write(head(request.method + ' ' + request.target + " HTTP/1.0", headers, request.body.size()) +
                    request.body);
}

Handler script::answer(Answer answer) {
    return [answer](Exchange& exchange) { exchange.answer(answer); };
}

Handler script::json(const Json& body, int status) {
    return answer(Answer::json(body, status));
}

Handler script::matrixError(int status, const QString& code) {
    return answer(Answer::matrixError(status, code));
}

Handler script::stall() {
    return [](Exchange&) {};
}

Handler script::stallBody(Answer answer, qsizetype bodyBytes) {
    return [=](Exchange& exchange) { exchange.begin(answer, bodyBytes); };
}

Handler script::cut(Answer answer, qsizetype bodyBytes) {
    return [=](Exchange& exchange) {
        exchange.begin(answer, bodyBytes);
        exchange.close();
    };
}

Handler script::dropAnswer() {
    // The upstream socket is a child of the exchange, so if the client leaves first, both go and
    // the callback with its reference never runs.
    return [](Exchange& exchange) { exchange.forward([&exchange](const Answer&) { cut()(exchange); }); };
}

Handler script::rewriteRequest(std::function<void(Json&)> change) {
    return [change](Exchange& exchange) {
        exchange.request.body = rewritten(exchange.request.body, change);
        exchange.forward();
    };
}

Handler script::rewriteAnswer(std::function<void(Json&)> change) {
    return [change](Exchange& exchange) {
        exchange.forward([&exchange, change](Answer answer) {
            // Other statuses pass unchanged, so `change` is not run on error bodies.
            if (answer.status == 200) answer.body = rewritten(answer.body, change);
            exchange.answer(answer);
        });
    };
}

ScriptedServer::ScriptedServer(Options options)
    : _options(std::move(options)), _listener(makeListener(_options.tls)) {
    connect(_listener.get(), &QTcpServer::pendingConnectionAvailable, this, &ScriptedServer::accept);
    // Below the ports that the system hands out by itself, so that no client takes it while the server is
    // down; the claim keeps the servers of the other test processes off it.
    constexpr int kAttempts = 100;
    // A port that is claimed elsewhere, or that some other program listens on, costs one attempt.
    // Each new claim replaces the last one and so releases its lock.
    for (int attempt = 0; !_listener->isListening(); ++attempt) {
        if (attempt == kAttempts) throw Error("No free port: " + _listener->errorString());
        _port = quint16(QRandomGenerator::system()->bounded(10'000, 20'000));
        _portClaim = claimPort(_port);
        if (_portClaim) _listener->listen(QHostAddress::LocalHost, _port);
    }
}

ScriptedServer::~ScriptedServer() = default;

QUrl ScriptedServer::url(const QString& pathAndQuery) const {
    const QString scheme = _options.tls == Tls::off ? QString("http") : QString("https");
    return QUrl(scheme + "://127.0.0.1:" + QString::number(_port) + pathAndQuery);
}

void ScriptedServer::on(const QByteArray& method, const QString& pattern, Handler handler, int times) {
    // In front, so that the search in `serve` meets the newest rule first.
    _rules.push_front({method, QRegularExpression(pattern), std::move(handler), times});
}

void ScriptedServer::once(const QByteArray& method, const QString& pattern, Handler handler) {
    on(method, pattern, std::move(handler), 1);
}

void ScriptedServer::goDown() {
    _listener->close();
    // Accepted sockets are children of the listener, and closing it leaves them open, so they are
    // broken one by one. Their exchanges go with them.
    for (auto* socket : _listener->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) socket->abort();
}

void ScriptedServer::goUp() {
    // Takes the same port again, so URLs that were handed out before still lead here.
    if (!_listener->isListening() && !_listener->listen(QHostAddress::LocalHost, _port))
        throw Error(_listener->errorString());
}

QList<ServedRequest> ScriptedServer::requests(const QByteArray& method, const QString& pattern) const {
    const Rule filter{.method = method, .pattern = QRegularExpression(pattern)};
    QList<ServedRequest> matching = _requests;
    matching.removeIf([&](const ServedRequest& request) { return !filter.matches(request); });
    return matching;
}

bool ScriptedServer::Rule::matches(const ServedRequest& request) const {
    return (method == "*" || method == request.method) && pattern.match(request.path()).hasMatch();
}

void ScriptedServer::accept() {
    while (QTcpSocket* socket = _listener->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The closure keeps the bytes of its own connection, as a request may arrive in several
        // pieces.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, received = QByteArray()]() mutable {
            received += socket->readAll();
            const auto message = parseMessage(received);
            if (!message) return;
            received.clear();
            serve(*socket, {message->startLine.value(0), message->startLine.value(1), message->headers,
                            message->body, message->headerOrder});
        });
    }
}

void ScriptedServer::serve(QTcpSocket& socket, ServedRequest request) {
    // Recorded before a handler runs, so stalled and cut requests count too, and in the form that
    // the client sent, before `rewriteRequest` changes it.
    _requests.append(request);
    auto& exchange = *new Exchange(socket, std::move(request), _options.upstream);
    const auto rule = std::ranges::find_if(_rules, [&](const Rule& candidate) {
        // A used-up rule stays in the list but is passed over: after a `once` on top of an `on`,
        // the first request meets the newer rule and the second one the older.
        return candidate.remaining > 0 && candidate.matches(exchange.request);
    });
    if (rule != _rules.end()) {
        --rule->remaining;
        const Handler handler = rule->handler;  // It may change the rules.
        handler(exchange);
    } else if (_options.upstream.isEmpty() || exchange.request.path() == "/.well-known/matrix/client") {
        // That record names the upstream itself, and would lead the client past the proxy.
        exchange.answer(Answer::matrixError(404, "M_UNRECOGNIZED"));
    } else {
        exchange.forward();
    }
}

}  // namespace ostrel::test
