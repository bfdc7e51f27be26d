#pragma once

#include <memory>
#include <optional>

#include "matrix/crypto/key_directory.h"
#include "matrix/encryption.h"

namespace ostrel::matrix {

class Bootstrap;
class Client;
class Verification;
struct CryptoSession;

/// The key backup on the server.
struct BackupSummary {
    QString version;
    std::optional<qint64> keyCount;
};

/// End-to-end encryption as the application sees it. Rooms are encrypted, read and backed up without its
/// help.
///
///     config.makeEncryption = Crypto::create;
///     ...
///     if (Crypto* crypto = Crypto::of(client)) co_await crypto->refreshDevices({user});
///
/// Once its session has ended it knows nothing, and its tasks fail.
class Crypto final : public Encryption {
    Q_OBJECT

public:
    /// Throws unless the Olm/Megolm library works on this machine.
    static void checkLibrary();
    static std::unique_ptr<Encryption> create(Client& client);
    /// Null unless the client is signed in and its encryption is running.
    static Crypto* of(const Client& client);

    explicit Crypto(Client& client);
    ~Crypto() override;

    /// The known devices and identities and how far they are trusted. Valid until the next `keysChanged`.
    const KeyDirectory& directory() const;
    /// Tracks `users` from now on, and brings their devices up to date.
    Task<> refreshDevices(QList<UserId> users);
    /// The same for the users that are tracked already.
    Task<> refreshDevices();
    Task<> markDevice(DeviceKeys device, DeviceMark mark);

    /// Sends an event Olm-encrypted to those of `devices` that are not blocked; fails if it reaches none.
    /// Such events arrive as `SyncLoop::toDeviceEvent`.
    Task<> sendToDevices(QList<DeviceKeys> devices, QString type, Json content);

    Task<bool> hasRoomKey(RoomKeyId id);
    /// Asks the own other devices and the backup for the key of an undecryptable event. Whenever it arrives,
    /// the event is decrypted where it stands.
    Task<> requestRoomKey(EventPtr event);

    /// Asks the server; none if there is no backup.
    Task<std::optional<BackupSummary>> fetchBackup();
    /// Whether this session holds the key of the backup that was last fetched.
    bool isBackupKeyCached() const;
    /// Whether this session holds the account's self-signing and user-signing key.
    bool areCrossSigningKeysCached() const;

    /// Begins to set up, or take over, secret storage, cross-signing and the key backup ("bootstrap.h").
    Task<std::shared_ptr<Bootstrap>> bootstrap();
    /// Opens the secret storage, has this session signed, and downloads the backup. Returns how many keys are
    /// new.
    Task<int> restoreBackup(QString recoveryKeyOrPassphrase);

    /// Asks one of the own devices, or all of them, to verify ("verification/verification.h").
    Task<std::shared_ptr<Verification>> verifyOwnDevice(QString deviceId = {});
    Task<std::shared_ptr<Verification>> verifyUser(UserId user, RoomId sharedRoom);

    /// The parts behind all this, for tests and measurements ("crypto_session.h").
    CryptoSession& session() const;

    Task<std::shared_ptr<Decryptor>> start() override;
    void stop() override;
    void syncCommitted(const SyncUpdate& update) override;
    Task<Json> encrypt(Room& room, QString type, Json content) override;
    AttachmentCipher attachmentCipher() const override;

signals:
    /// The directory, or which secrets this session holds.
    void keysChanged();
    void verificationRequested(const std::shared_ptr<ostrel::matrix::Verification>& verification);

private:
    Client& _client;
    std::unique_ptr<CryptoSession> _session;
};

}  // namespace ostrel::matrix
