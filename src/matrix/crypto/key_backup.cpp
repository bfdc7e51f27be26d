/*
 * Keeps the room keys in the local vault and the encrypted backup on the server in step, both
 * ways. Upload sends the keys that are due, batch by batch, to a backup that is trusted; restoring
 * needs the private key and feeds what it opens into the vault, then has the history retry its
 * events. Two notes among the secrets record which backup the upload marks refer to and which was
 * restored in full. The upkeep job runs catchUp, which uploads first and then restores a backup
 * not yet restored. Separate locks keep uploads and full restores from overlapping their own kind.
 */
#include "matrix/crypto/key_backup.h"

#include "base/digest.h"
#include "base/worker.h"
#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/crypto/formats/cipher.h"
#include "matrix/crypto/formats/names.h"
#include "matrix/crypto/keyring.h"
#include "matrix/crypto/vault/vault.h"
#include "matrix/timeline/history.h"

namespace ostrel::matrix {
namespace {

constexpr int kKeysPerBatch = 200;

// Notes among the secrets: the backup that the keys' marks refer to, and the one that has been restored.
constexpr QLatin1StringView kUploadTargetNote{"backup.target"};
constexpr QLatin1StringView kRestoredNote{"backup.restored"};

// The public key is part of the name, so an equal version number with another key counts as a
// different backup.
QString nameOf(const BackupInfo& backup) {
    return backup.version + u' ' + backup.publicKey();
}

bool isNotFound(const MatrixError& error) {
    return error.code() == "M_NOT_FOUND";
}

/// A device that trusts nobody has no use for the backup, and need not ask about it.
bool couldTrustBackup(const Keyring& keyring) {
    // Mirrors the grounds isTrusted accepts: the private key, a verified identity, or a verified
    // device.
    const KeyDirectory& directory = keyring.directory();
    return !keyring.secret(secret_name::kBackupKey).isEmpty() || directory.ownKeys().isIdentityVerified() ||
           directory.trustOf(directory.own.user, directory.own.id) == DeviceTrust::verified;
}

Json sealAll(const QList<ExportedRoomKey>& keys, const QString& publicKey) {
    Json body;
    for (const ExportedRoomKey& key : keys)
        body.setAt({"rooms", key.id.roomId.toString(), "sessions", key.id.sessionId},
                   key.toBackup(publicKey));
    return body;
}

QList<ExportedRoomKey> openAll(const QByteArray& download, const QByteArray& privateKey) {
    const auto backup = Json::tryParse(download);
    if (!backup || !(*backup)["rooms"].isObject()) throw BadResponseError("The key backup could not be read");
    QList<ExportedRoomKey> keys;
    for (const auto& [room, sessions] : (*backup)["rooms"].members()) {
        for (const auto& [session, entry] : sessions["sessions"].members()) {
            // An entry that yields no key is left out, so one bad entry does not cost the rest of
            // the download.
            if (auto key = ExportedRoomKey::fromBackup({RoomId(room), session}, entry, privateKey))
                keys.append(std::move(*key));
        }
    }
    return keys;
}

/// From here on the keys' marks speak of `target`.
void aimAt(Vault& vault, const QString& target) {
    if (vault.secrets.get(kUploadTargetNote) == target) return;
    // Marks before note: if the work stops between the two, the next call still sees the old note
    // and marks everything again. The other order could leave keys that this backup never received
    // marked as done.
    vault.inbound.markAllDueForBackup();
    vault.secrets.set(kUploadTargetNote, target);
}

}  // namespace

KeyBackup::KeyBackup(Client& client, Keyring& keyring)
    : _client(client),
      _keyring(keyring),
      _upkeep(client.clock(), "Key backup", [this] { return catchUp(); }) {}

Task<std::optional<BackupInfo>> KeyBackup::fetchInfo() {
    try {
        const Json answer = co_await _client.api().get(Path("v3/room_keys/version"));
        _info = {requiredText(answer, "version"), answer["count"].asInt(), answer["algorithm"].toString(),
                 answer["auth_data"]};
    } catch (const MatrixError& error) {
        // Not found is a valid answer, meaning that there is no backup, and is remembered as such.
        // Other errors leave the previous answer in place.
        if (!isNotFound(error)) throw;
        _info.reset();
    }
    _isInfoCurrent = true;
    co_return _info;
}

bool KeyBackup::isKeyCached() const {
    // Before any backup is known, a key of the right length is all that can be asked for.
    return _info ? canOpen(*_info) : !privateKey().isEmpty();
}

Task<> KeyBackup::adoptKey(QString secret) {
    const auto backup = co_await fetchInfo();
    // A cached key that opens the current backup is kept. With no backup on the server, the new
    // secret replaces whatever is cached.
    if (!backup || !canOpen(*backup)) co_await _keyring.setSecret(secret_name::kBackupKey, secret);
}

QString KeyBackup::generateKey() {
    return encodeBase64(secureRandomBytes(olm::kPrivateKeySize));
}

Task<> KeyBackup::create(QString secret) {
    // Must come first: privateKey() below reads the secret back from the keyring to derive the
    // public key.
    co_await _keyring.setSecret(secret_name::kBackupKey, secret);
    Json authData =
        co_await _keyring.sign(Json::object({{"public_key", olm::curve25519FromPrivateKey(privateKey())}}));
    // The master key's seed may not be on this device; its signature is then left out.
    const QByteArray masterSeed = decodeBase64(_keyring.secret(secret_name::kMasterKey));
    if (masterSeed.size() == olm::kPrivateKeySize) signWithSeed(authData, _keyring.own().user, masterSeed);

    // Dropped before the request, so that if a later step fails, info() asks the server instead of
    // answering with the replaced backup.
    invalidate();
    const Json answer = co_await _client.api().post(
        Path("v3/room_keys/version"),
        Json::object({{"algorithm", QString(algorithm::kBackup)}, {"auth_data", authData}}));
    const BackupInfo backup{requiredText(answer, "version"), 0, algorithm::kBackup, authData};
    // A new backup holds nothing to fetch; noting it as restored keeps catchUp from downloading
    // it.
    co_await _keyring.setSecret(kRestoredNote, nameOf(backup));
    co_await fetchInfo();
}

Task<> KeyBackup::upload() {
    const auto turn = co_await _uploading.lock();
    const auto backup = co_await info();
    if (!backup || !isTrusted(*backup)) co_return;
    try {
        // Runs until no key is due: 450 keys go as 200, 200 and 50, and a fourth call finds none.
        while (co_await uploadBatch(*backup)) {
        }
    } catch (const MatrixError& error) {
        // The backup was deleted or replaced. The error still reaches the caller, but the next
        // upload asks for the current version.
        if (isNotFound(error) || error.code() == "M_WRONG_ROOM_KEYS_VERSION") invalidate();
        throw;
    }
}

Task<bool> KeyBackup::uploadBatch(BackupInfo backup) {
    // Aiming and picking happen in one job, so the keys are chosen by marks that already refer to
    // this backup.
    const auto keys = co_await _keyring.run([target = nameOf(backup)](Vault& vault) {
        aimAt(vault, target);
        return vault.inbound.dueForBackup(kKeysPerBatch);
    });
    if (keys.isEmpty()) co_return false;
    const Json body =
        co_await runInBackground([keys, publicKey = backup.publicKey()] { return sealAll(keys, publicKey); });
    co_await _client.api().put(Path("v3/room_keys/keys"), body, {{"version", backup.version}});
    // Only after the server has accepted them: when the request fails, the keys stay due and are
    // sent again.
    co_await _keyring.run([keys](Vault& vault) { vault.inbound.markBackedUp(keys); });
    co_return true;
}

// Taken before a restore, so that restore can tell what has been downloaded since, even by the
// upkeep job.
KeyBackup::RestoreMark KeyBackup::mark() const {
    return {_keyring.secret(kRestoredNote), _downloadedKeys};
}

Task<int> KeyBackup::restore(RestoreMark since) {
    const auto backup = co_await fetchInfo();
    if (!backup) throw Error("There is no key backup on the server.");
    if (!canOpen(*backup)) throw Error("The key backup on the server was made with another key.");
    const auto turn = co_await _restoring.lock();
    // The upkeep job may have done the work while this call waited. With a mark of no backup and 0
    // keys, and 30 keys fetched meanwhile, the note now names this backup, the download is skipped
    // and 30 is returned. If the mark already named it, the caller wants a fresh download.
    const bool wasJustRestored =
        since.restoredBackup != nameOf(*backup) && _keyring.secret(kRestoredNote) == nameOf(*backup);
    if (!wasJustRestored) co_await download(*backup);
    co_return _downloadedKeys - since.downloadedKeys;
}

Task<> KeyBackup::download(BackupInfo backup) {
    Api& api = _client.api();
    const HttpResponse response =
        co_await api.send(api.request("GET", Path("v3/room_keys/keys"), {{"version", backup.version}}));
    const auto keys =
        co_await runInBackground([body = response.body, key = privateKey()] { return openAll(body, key); });
    // Before the import, because a later change of target would make the keys just imported due
    // for upload again.
    co_await _keyring.run([target = nameOf(backup)](Vault& vault) { aimAt(vault, target); });
    // In batches, between which the store serves the sync and the open chat.
    for (qsizetype first = 0; first < keys.size(); first += kKeysPerBatch)
        _downloadedKeys += co_await import(keys.mid(first, kKeysPerBatch));
    // Last, so that a download that fails midway is not taken for complete and catchUp tries
    // again.
    co_await _keyring.setSecret(kRestoredNote, nameOf(backup));
}

Task<bool> KeyBackup::restoreKey(RoomKeyId id) {
    if (privateKey().isEmpty()) co_return false;
    const auto backup = co_await info();
    if (!backup || !canOpen(*backup)) co_return false;
    try {
        const Json entry = co_await _client.api().get(
            Path("v3/room_keys/keys/{}/{}", id.roomId, id.sessionId), {{"version", backup->version}});
        const auto key = ExportedRoomKey::fromBackup(id, entry, privateKey());
        // True only if the vault took the key; one it turns down counts as not restored, though
        // its events are retried.
        co_return key&& co_await import({*key}) > 0;
    } catch (const MatrixError& error) {
        if (!isNotFound(error)) throw;
        co_return false;
    }
}

Task<int> KeyBackup::import(QList<ExportedRoomKey> keys) {
    const auto added = co_await _keyring.run([keys](Vault& vault) {
        QList<RoomKeyId> ids;
        for (const ExportedRoomKey& key : keys) {
            if (vault.inbound.import(key, InboundKeys::Source::backup)) ids.append(key.id);
        }
        return ids;
    });
    // For all of them: an earlier run may have ended between storing a key and reading its events.
    QList<RoomKeyId> all;
    for (const ExportedRoomKey& key : keys) all.append(key.id);
    co_await _client.history().retryDecryption(all);
    co_return int(added.size());
}

Task<> KeyBackup::catchUp() {
    if (!couldTrustBackup(_keyring)) co_return;
    co_await upload();
    const auto turn = co_await _restoring.lock();
    // Looked at under the lock, so a restore that finished during the wait is not repeated. The
    // upload above has usually filled _info through info().
    if (_info && canOpen(*_info) && _keyring.secret(kRestoredNote) != nameOf(*_info))
        co_await download(*_info);
}

Task<std::optional<BackupInfo>> KeyBackup::info() {
    // "No backup" is cached too, until invalidate() or the next fetchInfo().
    co_return _isInfoCurrent ? _info : co_await fetchInfo();
}

QByteArray KeyBackup::privateKey() const {
    const QByteArray key = decodeBase64(_keyring.secret(secret_name::kBackupKey));
    // A missing or malformed secret becomes an empty key, so callers test for emptiness alone and
    // a wrong length never reaches the library.
    return key.size() == olm::kPrivateKeySize ? key : QByteArray();
}

bool KeyBackup::canOpen(const BackupInfo& backup) const {
    const QByteArray key = privateKey();
    // The public key is derived afresh from the private one, so the match does not depend on any
    // signature.
    return backup.algorithm == algorithm::kBackup && !key.isEmpty() &&
           olm::curve25519FromPrivateKey(key) == backup.publicKey();
}

bool KeyBackup::isTrusted(const BackupInfo& backup) const {
    // Uploading needs just the public key, so a device without the private key may still upload if
    // a verified identity or one of the user's verified devices has signed the backup.
    if (canOpen(backup)) return true;
    if (backup.algorithm != algorithm::kBackup) return false;
    const KeyDirectory& directory = _keyring.directory();
    const UserKeys& own = directory.ownKeys();
    if (own.isIdentityVerified() &&
        isSignedBy(backup.authData, SigningKey::crossSigning(directory.own.user, own.identity.masterKey)))
        return true;
    return std::ranges::any_of(own.devices, [&](const DeviceKeys& device) {
        return directory.isVerifiedOwnDevice(device) && isSignedBy(backup.authData, device.signingKey());
    });
}

}  // namespace ostrel::matrix
