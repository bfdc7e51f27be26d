/*
 * Holds the device's long-term identity and the supply of keys with which others open Olm sessions
 * to it. The state lives in memory and is written back as a whole after each change. An upload
 * takes two steps: `prepareUpload` generates and stores what is lacking, and `markUploaded` must
 * follow once the server has accepted it. Until then the keys remain unpublished and are offered
 * again, so a lost response does no harm.
 */
#include "matrix/crypto/vault/own_account.h"

#include "matrix/crypto/formats/names.h"
#include "matrix/errors.h"
#include "matrix/store/database.h"

namespace ostrel::matrix {
namespace {

// Only the previous fallback key is kept, and messages made for it may still be on their way.
constexpr std::chrono::milliseconds kFallbackKeyMinAge = std::chrono::hours(1);

}  // namespace

// The order in which the members are declared matters: `_state` is loaded with `_storeKey`, and
// `_keys` is read from `_state`.
OwnAccount::OwnAccount(Database& database, QByteArray storeKey, const UserId& user, const QString& deviceId)
    : _database(database),
      _storeKey(std::move(storeKey)),
      _state(load(database, _storeKey, deviceId)),
      _keys{.user = user,
            .id = deviceId,
            .curve25519 = _state.account.curve25519(),
            .ed25519 = _state.account.ed25519()} {
    _keys.signedForm = canonicalJson(Json::object({
        {"user_id", user},
        {"device_id", deviceId},
        {"algorithms", QStringList{algorithm::kOlm, algorithm::kMegolm}},
        {"keys", Json()
                     .set(QString("curve25519:" + deviceId), _keys.curve25519)
                     .set(_keys.signingKey().id(), _keys.ed25519)},
    }));
    // Stores a newly created account before its identity keys can be shown to anyone.
    save();
}

OwnAccount::State OwnAccount::load(Database& database, const QByteArray& storeKey,
                                   const QString& deviceId) try {
    auto row = database.query(
        "SELECT pickle, published, fallback_key_at FROM crypto_account WHERE device_id = ?", deviceId);
    if (row.next())
        return {olm::Account::unpickle(row.bytes(0), storeKey), row.integer(1) != 0, row.integer(2)};
    // Sessions that a former device of this store has left behind would speak under its identity.
    database.execute("DELETE FROM crypto_olm_sessions");
    // The rows of crypto_shares can stay: without an outbound key `OutboundKeys::plan` rotates,
    // which clears them for that room.
    database.execute("DELETE FROM crypto_outbound_keys");
    return {olm::Account::create()};
} catch (const olm::Error&) {
    // Falling back to a new account here would change the identity of a device that others already
    // know.
    throw StoreError("The encryption keys of this device cannot be read");
}

void OwnAccount::sign(Json& object) const {
    addSignature(object, _keys.signingKey(), _state.account.sign(signedForm(object)));
}

// An unpublished fallback key counts by itself: its creation time is already set, so after a
// failed upload `needsFallbackKey` may no longer ask for it.
bool OwnAccount::needsUpload(const Stock& stock, qint64 nowMs) const {
    return !_state.isPublished || missingOneTimeKeys(stock) > 0 || needsFallbackKey(stock, nowMs) ||
           !_state.account.unpublishedFallbackKeys().isEmpty();
}

OwnAccount::Upload OwnAccount::prepareUpload(const Stock& stock, qint64 nowMs) {
    olm::Account& account = _state.account;
    if (account.unpublishedOneTimeKeys().isEmpty()) account.generateOneTimeKeys(missingOneTimeKeys(stock));
    if (account.unpublishedFallbackKeys().isEmpty() && needsFallbackKey(stock, nowMs)) {
        account.generateFallbackKey();
        _state.fallbackKeyCreatedAtMs = nowMs;
    }
    // The private halves must be stored before the public ones go out, or a crash could leave the
    // server handing out keys that this device cannot use.
    save();

    Upload upload{.sessionKeys = Json::object({
                      {"one_time_keys", signedKeys(account.unpublishedOneTimeKeys(), Json::object())},
                      {"fallback_keys",
                       signedKeys(account.unpublishedFallbackKeys(), Json::object({{"fallback", true}}))},
                  })};
    if (!_state.isPublished) {
        upload.deviceKeys = Json::parse(_keys.signedForm);
        sign(upload.deviceKeys);
    }
    return upload;
}

void OwnAccount::markUploaded() {
    _state.account.markKeysAsPublished();
    _state.isPublished = true;
    save();
}

olm::Session OwnAccount::startSession(const DeviceKeys& device, const QString& oneTimeKey) const {
    return _state.account.startSession(device.curve25519, oneTimeKey);
}

std::pair<olm::Session, QByteArray> OwnAccount::acceptSession(const QString& curve25519,
                                                              const olm::Message& message) {
    olm::Session session = _state.account.acceptSession(curve25519, message);
    // Decrypting comes first because it throws on a message that is not genuine, before the
    // one-time key is spent or anything is saved.
    QByteArray plaintext = session.decrypt(message);
    _state.account.spendOneTimeKey(session);
    save();
    return {std::move(session), std::move(plaintext)};
}

// With a capacity of 100 the goal is 50: a stock of 30 lacks 20, one of 60 lacks none, and a
// negative count is taken as 0.
int OwnAccount::missingOneTimeKeys(const Stock& stock) const {
    // The other half of the capacity is for keys that have been claimed but not used yet.
    return std::max(0, _state.account.oneTimeKeyCapacity() / 2 - std::max(0, stock.oneTimeKeys));
}

bool OwnAccount::needsFallbackKey(const Stock& stock, qint64 nowMs) const {
    // Zero means that no fallback key has been made yet. Later ones need both a used key and an
    // age of at least an hour.
    if (_state.fallbackKeyCreatedAtMs == 0) return true;
    return stock.isFallbackKeyUsed && nowMs - _state.fallbackKeyCreatedAtMs >= kFallbackKeyMinAge.count();
}

Json OwnAccount::signedKeys(const olm::Account::Keys& keys, const Json& commonFields) const {
    Json byId = Json::object();
    for (const auto& [id, key] : keys.asKeyValueRange()) {
        Json object = Json(commonFields).set("key", key);
        // Signed after the common fields are set, so that the signature covers the fallback mark
        // too.
        sign(object);
        byId.set(QString(algorithm::kOneTimeKey + u':' + id), object);
    }
    return byId;
}

void OwnAccount::save() {
    _database.execute("REPLACE INTO crypto_account VALUES (?, ?, ?, ?)", _keys.id,
                      _state.account.pickle(_storeKey), qint64(_state.isPublished),
                      _state.fallbackKeyCreatedAtMs);
}

}  // namespace ostrel::matrix
