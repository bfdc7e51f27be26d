#pragma once

#include <memory>

#include <QProcess>

#include "base/json.h"
#include "support/homeserver.h"
#include "support/scripted_server.h"

namespace ostrel::test {

/// The media server of the call tests (tests/media_server), counting what it forwards.
class MediaServer {
public:
    MediaServer();
    ~MediaServer();

    /// "ws://127.0.0.1:PORT", where the media library connects.
    QUrl url() const;
    enum class Publishing { allowed, refused };
    /// An access token for `identity` in `room`, as the token service hands them out; with `refused`, one
    /// whose tracks the server does not take.
    QString token(const QString& identity, const QString& room,
                  Publishing publishing = Publishing::allowed) const;

    /// What it has counted: {"tracks": [{"identity", "kind", "encrypted", "plaintext", "sent": {IDENTITY:
    /// packets forwarded to it}}], "data": {IDENTITY: {"encrypted", "plaintext"}}}.
    Json stats() const;
    /// Packets of media and data that arrived in the clear, over all participants.
    qint64 plaintextPackets() const;
    /// Media packets that arrived encrypted from `identity`.
    qint64 encryptedPackets(const QString& identity) const;
    /// Video packets of `from` that it forwarded to `to`.
    qint64 videoPacketsSent(const QString& from, const QString& to) const;
    /// What its tokens are signed with.
    const QByteArray& secret() const { return _secret; }

private:
    QProcess _process;
    QByteArray _secret;
    quint16 _port = 0;
};

/// All that a call needs beside its devices: a homeserver of the test's own whose discovery document
/// announces the media server's token service, that service, and the media server.
///
/// Calls need a network of their own, since the media library ignores the loopback device: a test program
/// that makes a rig runs in a network namespace (tests/support/in_private_network), with the homeserver in
/// there too.
class CallRig {
public:
    CallRig();

    const QUrl& homeserver() const { return _homeserver->url(); }
    /// The token service's address, as the discovery document names it.
    QUrl focus() const { return _tokenService.url(); }
    MediaServer& mediaServer() { return _mediaServer; }
    ScriptedServer& tokenService() { return _tokenService; }

    /// What the token service answers `user` for `room`, asking with a fresh OpenID token: {"url", "jwt"}.
    Json credentials(const RawUser& user, const QString& room) const;

private:
    void serveToken(Exchange& exchange);

    MediaServer _mediaServer;
    ScriptedServer _tokenService{{.tls = ScriptedServer::Tls::trusted}};
    std::unique_ptr<PrivateHomeserver> _homeserver;
};

}  // namespace ostrel::test
