#pragma once

#include <memory>

#include <QUrl>

#include "base/clock.h"
#include "base/task.h"

class QTcpServer;
class QTcpSocket;

namespace ostrel {

class SsoCancelled : public Error {
public:
    SsoCancelled() : Error("Single sign-on was cancelled or timed out. Please try again.") {}
};

/// Waits on loopback, for five minutes at most, for the browser to bring back the token of a single sign-on.
/// The path is a secret, so that no web page and no other user of the machine can slip in a token of their
/// own.
class SsoSession : public QObject {
public:
    /// Throws if it cannot listen.
    explicit SsoSession(Clock& clock);

    /// Where the homeserver is to send the browser.
    const QUrl& redirectUri() const { return _redirectUri; }
    /// Fails with `SsoCancelled`. Call it once.
    Task<QString> loginToken() const { return _token.task(); }
    void cancel();

private:
    void accept();
    void receive(QTcpSocket& socket);
    /// The token of the one request that counts; empty for any other.
    QString tokenOf(const QByteArray& requestLine) const;
    void close();

    QTcpServer* _listener;
    QUrl _redirectUri;
    Completer<QString> _token;
    Timer _timeout;
};

}  // namespace ostrel
