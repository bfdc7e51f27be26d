/*
 * Gives the application one entry point to encryption and passes its calls on to the parts of a
 * `CryptoSession`. `start` builds that session and `stop` drops it. Tasks reach it through
 * `session()`, which throws when there is none, while the plain queries answer with an empty
 * directory or false. Tasks of several steps call `session()` again for each one and keep no
 * reference, so a `stop` between two steps ends in an error.
 */
#include "matrix/crypto/crypto.h"

#include "matrix/client.h"
#include "matrix/crypto/bootstrap.h"
#include "matrix/crypto/crypto_session.h"
#include "matrix/crypto/formats/attachment_cipher.h"
#include "matrix/crypto/vault/vault.h"

namespace ostrel::matrix {

void Crypto::checkLibrary() {
    olm::selfTest();
}

std::unique_ptr<Encryption> Crypto::create(Client& client) {
    return std::make_unique<Crypto>(client);
}

Crypto* Crypto::of(const Client& client) {
    auto* crypto = qobject_cast<Crypto*>(client.encryption());
    // Also null while `start` is still preparing, because `_session` is set last there.
    return crypto && crypto->_session ? crypto : nullptr;
}

Crypto::Crypto(Client& client) : _client(client) {}

Crypto::~Crypto() = default;

const KeyDirectory& Crypto::directory() const {
    // Static, so that the returned reference stays valid when there is no session to own a
    // directory.
    static const KeyDirectory none;
    return _session ? _session->keyring.directory() : none;
}

Task<> Crypto::refreshDevices(QList<UserId> users) {
    co_await session().devices.refresh(users);
}

Task<> Crypto::refreshDevices() {
    co_await session().devices.refreshTracked();
}

Task<> Crypto::markDevice(DeviceKeys device, DeviceMark mark) {
    co_await session().keyring.run([device, mark](Vault& vault) { vault.devices.mark(device, mark); });
}

Task<> Crypto::sendToDevices(QList<DeviceKeys> devices, QString type, Json content) {
    if (devices.isEmpty()) co_return;
    // Comes after the check for an empty list: no devices at all is a quiet success, but a list of
    // nothing but blocked ones goes on and leaves `connectTo` none to reach.
    devices.removeIf([this](const DeviceKeys& device) {
        return directory().trustOf(device.user, device.id) == DeviceTrust::blocked;
    });
    co_await session().publisher.publish();
    const auto reached = co_await session().messenger.connectTo(devices);
    if (reached.isEmpty()) throw Error("No encrypted channel to the device could be set up");
    // Partial success counts: with three devices asked and one reached, the event goes to that one
    // and no error is thrown.
    co_await session().messenger.sendEncrypted(reached, type, content);
}

Task<bool> Crypto::hasRoomKey(RoomKeyId id) {
    co_return co_await session().keyring.run([id](Vault& vault) { return vault.inbound.contains(id); });
}

Task<> Crypto::requestRoomKey(EventPtr event) {
    const QString sessionId = event->content["session_id"].toString();
    const QString senderKey = event->content["sender_key"].toString();
    if (sessionId.isEmpty() || senderKey.isEmpty()) throw Error("The message does not name its key");
    co_await session().requests.requestRoomKey({event->roomId, sessionId}, senderKey);
}

Task<std::optional<BackupSummary>> Crypto::fetchBackup() {
    const auto info = co_await session().backup.fetchInfo();
    if (!info) co_return std::nullopt;
    co_return BackupSummary{info->version, info->keyCount};
}

bool Crypto::isBackupKeyCached() const {
    return _session && _session->backup.isKeyCached();
}

bool Crypto::areCrossSigningKeysCached() const {
    return _session && _session->crossSigning.canSign();
}

Task<std::shared_ptr<Bootstrap>> Crypto::bootstrap() {
    // `Bootstrap` picks its first question from the storage in its constructor, so the refresh has
    // to be over by then.
    co_await session().storage.refresh();
    co_return std::make_shared<Bootstrap>(session());
}

Task<int> Crypto::restoreBackup(QString recoveryKeyOrPassphrase) {
    co_await session().storage.refresh();
    const QString keyId = session().storage.defaultKeyId();
    if (keyId.isEmpty()) throw Error("This account has no recovery key.");
    const auto key = co_await session().storage.unlock(keyId, recoveryKeyOrPassphrase);
    if (!key) throw WrongRecoveryKeyError();
    // Taken before the secrets are adopted, because `adoptSecrets` already hands the backup its
    // key and starts its upkeep; `restore` gets the state from before that.
    const KeyBackup::RestoreMark before = session().backup.mark();
    co_await session().adoptSecrets(session().storage.read(*key));
    co_return co_await session().backup.restore(before);
}

Task<VerificationPtr> Crypto::verifyOwnDevice(QString deviceId) {
    co_return co_await session().verifications.start({.user = _client.userId(), .deviceId = deviceId});
}

Task<VerificationPtr> Crypto::verifyUser(UserId user, RoomId sharedRoom) {
    co_return co_await session().verifications.start({.user = user, .room = sharedRoom});
}

CryptoSession& Crypto::session() const {
    return requireSession(_session.get());
}

Task<std::shared_ptr<Decryptor>> Crypto::start() {
    checkLibrary();
    auto session = std::make_unique<CryptoSession>(_client);
    // The empty job waits until the keyring can run work on its vault. If that throws, `_session`
    // stays null and the new session is destroyed.
    co_await session->keyring.run([](Vault&) {});
    connect(&session->keyring, &Keyring::changed, this, &Crypto::keysChanged);
    connect(&session->verifications, &Verifications::requested, this, &Crypto::verificationRequested);
    _session = std::move(session);
    co_return _session->keyring.decryptor();
}

void Crypto::stop() {
    _session.reset();
}

void Crypto::syncCommitted(const SyncUpdate& update) {
    if (_session) _session->follow(update);
}

Task<Json> Crypto::encrypt(Room& room, QString type, Json content) {
    // Recipients check a room key against its sender's published keys.
    co_await session().publisher.publish();
    Json encrypted = co_await session().rooms.encrypt(room, type, content);
    // Follows the encryption, so that a room key made for this event is already there to be backed
    // up.
    session().backup.maintain();
    co_return encrypted;
}

AttachmentCipher Crypto::attachmentCipher() const {
    return {&encryptAttachment, &decryptAttachment};
}

}  // namespace ostrel::matrix
