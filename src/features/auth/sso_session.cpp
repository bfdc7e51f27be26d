/*
 * Runs a small HTTP listener on loopback that takes one sign-on token from the browser. The
 * constructor opens the port, builds the redirect address and starts the timeout. Each connection
 * is read until its request head is complete, then answered and closed. The first request with the
 * right path and a token completes the task; cancelling or running out of time fails it, and
 * either end shuts the listener.
 */
#include "features/auth/sso_session.h"

#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include "base/digest.h"

namespace ostrel {
namespace {

constexpr Duration kTimeout = 300s;
// 32 random bytes become 64 hex digits in the path.
constexpr qsizetype kSecretBytes = 32;
/// Browsers send loopback the cookies of every local port.
constexpr qint64 kMaxHeadBytes = 64 * 1024;

QByteArray response(const QByteArray& status, const QByteArray& body) {
    return "HTTP/1.1 " + status +
           "\r\nCache-Control: no-store"
           "\r\nReferrer-Policy: no-referrer"
           "\r\nContent-Security-Policy: default-src 'none'"
           "\r\nContent-Type: text/plain; charset=utf-8"
           "\r\nConnection: close"
           "\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

}  // namespace

SsoSession::SsoSession(Clock& clock) : _listener(new QTcpServer(this)), _timeout(clock) {
    // A proxy set for the whole application would otherwise apply to this listener as well.
    _listener->setProxy(QNetworkProxy::NoProxy);
    // No port is given, so the system picks a free one. The redirect address can therefore be
    // built only after this succeeds.
    if (!_listener->listen(QHostAddress::LocalHost)) throw Error(_listener->errorString());
    const QString secret = QString::fromLatin1(secureRandomBytes(kSecretBytes).toHex());
    _redirectUri = QUrl(QString("http://127.0.0.1:%1/sso/%2").arg(_listener->serverPort()).arg(secret));
    connect(_listener, &QTcpServer::newConnection, this, &SsoSession::accept);
    _timeout.start(kTimeout, [this] { cancel(); });
}

void SsoSession::cancel() {
    _token.fail(SsoCancelled());
    close();
}

void SsoSession::accept() {
    // Connections may have queued up by the time the signal is handled, so all that are waiting
    // are taken.
    while (QTcpSocket* socket = _listener->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { receive(*socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void SsoSession::receive(QTcpSocket& socket) {
    // Peeking leaves the bytes in place, so each call sees the head from its start, however many
    // pieces it arrives in.
    const QByteArray head = socket.peek(kMaxHeadBytes);
    if (!head.contains("\r\n\r\n") && head.size() < kMaxHeadBytes) return;
    // Later data on this socket must not lead to a second answer.
    socket.disconnect(this);
    // A socket closed with unread bytes is reset, and Windows then drops the answer before the browser reads
    // it.
    socket.readAll();

    const QString token = tokenOf(head.left(head.indexOf("\r\n")));
    socket.write(token.isEmpty() ? response("404 Not Found", {})
                                 : response("200 OK", "Sign-in received. You can return to Ostrel."));
    // Sends the answer now, because `close` below aborts the sockets and would discard what is
    // still buffered.
    socket.flush();
    socket.disconnectFromHost();
    // A stray request, such as one for an icon, gets its 404 and the session goes on waiting.
    if (token.isEmpty()) return;
    _token.complete(token);
    close();
}

QString SsoSession::tokenOf(const QByteArray& requestLine) const {
    const QList<QByteArray> words = requestLine.split(' ');
    // `value` gives an empty array where a malformed line has too few words, so it simply fails
    // the tests below.
    const QUrl target = QUrl::fromEncoded(words.value(1));
    // Only the path is compared, as the query carries the token. The constant time keeps the delay
    // from revealing how much of a guess was right.
    const bool isOurs = constantTimeEquals(target.path().toUtf8(), _redirectUri.path().toUtf8());
    if (words.value(0) != "GET" || !isOurs || _token.isCompleted()) return {};
    return QUrlQuery(target).queryItemValue("loginToken", QUrl::FullyDecoded);
}

void SsoSession::close() {
    _timeout.stop();
    _listener->close();
    // The accepted sockets are children of the listener, so this also ends connections that never
    // sent a full head.
    for (QTcpSocket* socket : _listener->findChildren<QTcpSocket*>()) socket->abort();
}

}  // namespace ostrel
