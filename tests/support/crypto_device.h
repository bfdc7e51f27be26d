#pragma once

#include "matrix/crypto/crypto.h"
#include "support/matrix_user.h"
#include "support/scripted_server.h"

namespace ostrel::test {

/// One of our clients with encryption, signed in as a new device of `user`, behind a proxy of its own.
/// Calls spin the event loop, and throw when what they wait for does not happen.
class CryptoDevice {
public:
    /// Returns once its keys are published. It confirms requests with the user's password.
    explicit CryptoDevice(RawUser owner);
    ~CryptoDevice();

    const RawUser user;
    ScriptedServer proxy{{.upstream = user.homeserver}};
    QList<matrix::ToDeviceEvent> toDeviceEvents;
    QList<std::shared_ptr<matrix::Verification>> verificationRequests;

    matrix::Client& client() const { return _session.client(); }
    matrix::Crypto& crypto() const { return *matrix::Crypto::of(client()); }
    const matrix::KeyDirectory& directory() const { return crypto().directory(); }
    matrix::UserId userId() const { return matrix::UserId(user.id); }
    const matrix::DeviceKeys& keys() const { return _keys; }

    void stop() { _session.stop(); }
    /// Starts from what is on disk, after stopping if need be.
    void restart() { _session.restart(); }
    /// Returns once all that the server held for this device has been taken in.
    void catchUp();

    /// Catches up first.
    matrix::Room& room(const QString& id);
    QString sendText(const QString& room, const QString& body);
    /// The event as far as it can be read after catching up.
    matrix::EventPtr event(const QString& room, const QString& eventId);
    /// Waits until the event has been decrypted.
    matrix::EventPtr read(const QString& room, const QString& eventId);

    /// The device's keys, freshly downloaded.
    std::optional<matrix::DeviceKeys> lookUp(const QString& user, const QString& deviceId);
    void markVerified(const QString& user, const QString& deviceId);
    /// Runs a bootstrap to its end, unlocking with `recoveryKey` if asked to. `recoveryKey` then holds the
    /// key that the user would know, also after a failure.
    void bootstrap(QString& recoveryKey);
    /// Creates secret storage, cross-signing and the backup, and returns the recovery key.
    QString bootstrap();

private:
    std::unique_ptr<matrix::Encryption> makeWatchedCrypto(matrix::Client& client);

    MatrixUser _session;
    matrix::DeviceKeys _keys;
};

}  // namespace ostrel::test
