/*
 * Wraps the C library libolm in types that own their state and report failures as exceptions. An
 * object lives in a block made by construct and held by a Handle, which wipes the block when it
 * goes. Most library calls pass through call, or through output and pickled, which also supply the
 * result buffer. Text that the library decodes in place is copied first, so the caller's values
 * stay whole. A default-constructed object is blank and must not be used until a factory such as
 * create or unpickle has filled it.
 */
#include "matrix/crypto/formats/olm.h"

#include <olm/olm.h>
#include <olm/pk.h>
#include <olm/sas.h>
#include <openssl/crypto.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "base/digest.h"

namespace ostrel::matrix::olm {
namespace {

// Lengths of unpadded Base64, where n bytes take 4n/3 characters, rounded up: a key of 32 bytes
// gives 43, a signature of 64 bytes gives 86 and a MAC of 8 bytes gives 11.
constexpr qsizetype kEncodedKeySize = 43;
constexpr qsizetype kEncodedSignatureSize = 86;
constexpr qsizetype kEncodedSealMacSize = 11;

// One overload for each library type that goes through call, which picks it by the type of the
// handle. Another type needs an overload here before call compiles for it. OlmUtility has none, so
// verifySignature uses the library directly.
OlmErrorCode lastError(const OlmAccount* object) {
    return olm_account_last_error_code(object);
}
OlmErrorCode lastError(const OlmSession* object) {
    return olm_session_last_error_code(object);
}
OlmErrorCode lastError(const OlmInboundGroupSession* object) {
    return olm_inbound_group_session_last_error_code(object);
}
OlmErrorCode lastError(const OlmOutboundGroupSession* object) {
    return olm_outbound_group_session_last_error_code(object);
}
OlmErrorCode lastError(const OlmPkEncryption* object) {
    return olm_pk_encryption_last_error_code(object);
}
OlmErrorCode lastError(const OlmPkDecryption* object) {
    return olm_pk_decryption_last_error_code(object);
}
OlmErrorCode lastError(const OlmPkSigning* object) {
    return olm_pk_signing_last_error_code(object);
}
OlmErrorCode lastError(const OlmSAS* object) {
    return olm_sas_last_error_code(object);
}

/// Calls a library function on `object` and turns its failure into an exception.
template <typename T, typename Function, typename... Arguments>
std::size_t call(const Handle<T>& object, Function function, Arguments... arguments) {
    const std::size_t result = function(object.get(), arguments...);
    // The library signals failure with this one value. Any other result is a length, a count or a
    // flag that the caller may need.
    if (result != olm_error()) return result;
    const OlmErrorCode code = lastError(object.get());
    // A group session cannot go back to messages before its first known index. This case has its
    // own exception, so that callers can tell it from a damaged message.
    if (code == OLM_UNKNOWN_MESSAGE_INDEX) throw UnknownIndexError(_olm_error_to_string(code));
    throw Error(_olm_error_to_string(code));
}

// The library states how much memory an object takes and sets up a blank one inside the block. The
// size is kept in the deleter, which needs it again for wiping.
template <typename T>
Handle<T> construct(T* (*constructAt)(void*), std::size_t size) {
    return Handle<T>(constructAt(::operator new(size)), Wipe{size});
}

QByteArray buffer(std::size_t size) {
    return {qsizetype(size), '\0'};
}
QByteArray randomBytes(std::size_t size) {
    return secureRandomBytes(qsizetype(size));
}
// Asking for writable bytes detaches a QByteArray that shares its data, so whatever the library
// writes there does not reach other copies.
std::uint8_t* bytes(QByteArray& data) {
    return reinterpret_cast<std::uint8_t*>(data.data());
}
const std::uint8_t* bytes(const QByteArray& data) {
    return reinterpret_cast<const std::uint8_t*>(data.data());
}
std::size_t length(const QByteArray& data) {
    return std::size_t(data.size());
}

/// Calls a function whose last two arguments are its output buffer.
template <typename T, typename Function, typename... Arguments>
QByteArray output(const Handle<T>& object, std::size_t size, Function function, Arguments... arguments) {
    // The result keeps this full size, so size must be exact and not just an upper bound. The
    // decrypting functions, which learn the length only afterwards, use call and truncate instead.
    QByteArray result = buffer(size);
    call(object, function, arguments..., bytes(result), size);
    return result;
}

// The key encrypts the pickled state, and unpickling works only with the same key.
template <typename T, typename Length, typename Pickle>
QByteArray pickled(const Handle<T>& object, Length pickleLength, Pickle pickle, const QByteArray& key) {
    return output(object, pickleLength(object.get()), pickle, bytes(key), length(key));
}

/// The library decodes some values into buffers of a fixed size, so their length is checked first.
QByteArray withSize(const QString& encoded, qsizetype size) {
    // A key of 44 characters that ends in '=' is cut to 43 and passes. Text that still has another
    // length afterwards throws.
    QByteArray text = encoded.toLatin1();
    while (text.endsWith('=')) text.chop(1);
    if (text.size() != size) throw Error("INVALID_BASE64");
    return text;
}

std::size_t typeOf(const Message& message) {
    return message.isPreKey ? OLM_MESSAGE_TYPE_PRE_KEY : OLM_MESSAGE_TYPE_MESSAGE;
}

// The library lists keys as JSON, with an object under "curve25519" that maps key ids to public
// keys. A listing without entries gives an empty map.
Account::Keys curve25519Keys(const QByteArray& listing) {
    Account::Keys keys;
    const QJsonObject byId = QJsonDocument::fromJson(listing).object().value(u"curve25519").toObject();
    for (auto it = byId.begin(); it != byId.end(); ++it) keys.insert(it.key(), it.value().toString());
    return keys;
}

// A library object that holds a private key, together with the public key in Base64 that was
// derived while filling it.
template <typename T>
struct KeyPair {
    Handle<T> handle;
    QByteArray publicKey;
};

// One call both loads the seed and writes the public key, so the buffer for the latter must have
// its size beforehand.
KeyPair<OlmPkSigning> signingKey(const QByteArray& seed) {
    KeyPair<OlmPkSigning> pair{construct(olm_pk_signing, olm_pk_signing_size()), buffer(kEncodedKeySize)};
    call(pair.handle, olm_pk_signing_key_from_seed, bytes(pair.publicKey), length(pair.publicKey),
         bytes(seed), length(seed));
    return pair;
}

KeyPair<OlmPkDecryption> decryptionKey(const QByteArray& privateKey) {
    KeyPair<OlmPkDecryption> pair{construct(olm_pk_decryption, olm_pk_decryption_size()),
                                  buffer(kEncodedKeySize)};
    call(pair.handle, olm_pk_key_from_private, bytes(pair.publicKey), length(pair.publicKey),
         bytes(privateKey), length(privateKey));
    return pair;
}

template <typename Function>
QString sasMac(const Handle<OlmSAS>& sas, Function calculate, const QByteArray& input,
               const QByteArray& info) {
    return QString::fromLatin1(output(sas, olm_sas_mac_length(sas.get()), calculate, bytes(input),
                                      length(input), bytes(info), length(info)));
}

}  // namespace

// A plain memset just before freeing may be optimised away, while OPENSSL_cleanse is not. The
// memory is released with the counterpart of the operator new in construct.
void Wipe::operator()(void* object) const {
    OPENSSL_cleanse(object, size);
    ::operator delete(object);
}

// Sends one message through a new pair of group sessions and throws if it does not come back
// unchanged, which exercises key sharing, encryption and decryption together.
void selfTest() {
    const QByteArray message = "Ostrel";
    auto sender = OutboundGroupSession::create();
    auto receiver = InboundGroupSession::fromSessionKey(sender.sessionKey());
    if (receiver.decrypt(sender.encrypt(message).toLatin1()).text != message) throw Error("SELF_TEST_FAILED");
}

// Malformed keys and signatures count as a failed verification: the exceptions of withSize are
// caught below, and an error from the library compares as false.
bool verifySignature(const QString& ed25519, const QByteArray& message, const QString& signature) try {
    const QByteArray key = withSize(ed25519, kEncodedKeySize);
    // The library decodes the signature in place, so it works on a copy.
    QByteArray scratch = withSize(signature, kEncodedSignatureSize);
    const auto utility = construct(olm_utility, olm_utility_size());
    return olm_ed25519_verify(utility.get(), bytes(key), length(key), bytes(message), length(message),
                              bytes(scratch), length(scratch)) != olm_error();
} catch (const Error&) {
    return false;
}

Session::Session() : _session(construct(olm_session, olm_session_size())) {}

// The pickle is taken by value because the library overwrites it while decoding. If the key is
// wrong or the data damaged, call throws and the blank session is dropped.
Session Session::unpickle(QByteArray pickle, const QByteArray& key) {
    Session session;
    call(session._session, olm_unpickle_session, bytes(key), length(key), bytes(pickle), length(pickle));
    return session;
}

QByteArray Session::pickle(const QByteArray& key) const {
    return pickled(_session, olm_pickle_session_length, olm_pickle_session, key);
}

QString Session::id() const {
    return QString::fromLatin1(output(_session, olm_session_id_length(_session.get()), olm_session_id));
}

// Tells whether a pre-key message belongs to this session, so that it need not be accepted as a
// new one. The library answers 1 for a match, 0 for none and an error value otherwise. Comparing
// with 1 turns errors into false.
bool Session::matches(const QString& theirCurve25519, const Message& message) const {
    const QByteArray key = theirCurve25519.toLatin1();
    QByteArray scratch = message.body.toLatin1();
    return key.size() == kEncodedKeySize &&
           olm_matches_inbound_session_from(_session.get(), bytes(key), length(key), bytes(scratch),
                                            length(scratch)) == 1;
}

Message Session::encrypt(const QByteArray& plaintext) {
    // Asked before encrypting, because the library reports the type of the next message. It stays
    // a pre-key message until the session has received a reply.
    const bool isPreKey = olm_encrypt_message_type(_session.get()) == OLM_MESSAGE_TYPE_PRE_KEY;
    QByteArray random = randomBytes(olm_encrypt_random_length(_session.get()));
    const QByteArray body =
        output(_session, olm_encrypt_message_length(_session.get(), length(plaintext)), olm_encrypt,
               bytes(plaintext), length(plaintext), bytes(random), length(random));
    return {.isPreKey = isPreKey, .body = QString::fromLatin1(body)};
}

// Advances the session, so its state has to be pickled again afterwards if it is to survive.
QByteArray Session::decrypt(const Message& message) {
    QByteArray scratch = message.body.toLatin1();
    // The plaintext is shorter than its Base64 ciphertext, so a buffer of that length is enough.
    // The library returns the true length, to which the buffer is then cut.
    QByteArray plaintext = buffer(length(scratch));
    plaintext.truncate(qsizetype(call(_session, olm_decrypt, typeOf(message), bytes(scratch), length(scratch),
                                      bytes(plaintext), length(plaintext))));
    return plaintext;
}

Account::Account() : _account(construct(olm_account, olm_account_size())) {}

Account Account::create() {
    Account account;
    QByteArray random = randomBytes(olm_create_account_random_length(account._account.get()));
    call(account._account, olm_create_account, bytes(random), length(random));
    return account;
}

Account Account::unpickle(QByteArray pickle, const QByteArray& key) {
    Account account;
    call(account._account, olm_unpickle_account, bytes(key), length(key), bytes(pickle), length(pickle));
    return account;
}

QByteArray Account::pickle(const QByteArray& key) const {
    return pickled(_account, olm_pickle_account_length, olm_pickle_account, key);
}

// The library hands out both identity keys in one JSON object, from which the named one is picked.
QString Account::identityKey(const char* algorithm) const {
    const QByteArray listing =
        output(_account, olm_account_identity_keys_length(_account.get()), olm_account_identity_keys);
    return QJsonDocument::fromJson(listing).object().value(QLatin1String(algorithm)).toString();
}

QString Account::curve25519() const {
    return identityKey("curve25519");
}

QString Account::ed25519() const {
    return identityKey("ed25519");
}

QString Account::sign(const QByteArray& message) const {
    return QString::fromLatin1(
        output(_account, kEncodedSignatureSize, olm_account_sign, bytes(message), length(message)));
}

int Account::oneTimeKeyCapacity() const {
    return int(olm_account_max_number_of_one_time_keys(_account.get()));
}

// The account holds no more than oneTimeKeyCapacity keys. Generating beyond that makes the library
// discard the oldest, after which messages that use those can no longer be accepted.
void Account::generateOneTimeKeys(int count) {
    QByteArray random =
        randomBytes(olm_account_generate_one_time_keys_random_length(_account.get(), std::size_t(count)));
    call(_account, olm_account_generate_one_time_keys, std::size_t(count), bytes(random), length(random));
}

// The library keeps just one earlier fallback key, so generating twice in quick succession loses a
// key that others may still be using.
void Account::generateFallbackKey() {
    QByteArray random = randomBytes(olm_account_generate_fallback_key_random_length(_account.get()));
    call(_account, olm_account_generate_fallback_key, bytes(random), length(random));
}

// Returns what has been generated since the last markKeysAsPublished. Reading the list does not
// change it, so a failed upload can be repeated with the same keys.
Account::Keys Account::unpublishedOneTimeKeys() const {
    return curve25519Keys(
        output(_account, olm_account_one_time_keys_length(_account.get()), olm_account_one_time_keys));
}

Account::Keys Account::unpublishedFallbackKeys() const {
    return curve25519Keys(output(_account, olm_account_unpublished_fallback_key_length(_account.get()),
                                 olm_account_unpublished_fallback_key));
}

// Covers the one-time keys and the fallback key alike. It belongs after a successful upload: keys
// marked too early would no longer be listed and never reach the server.
void Account::markKeysAsPublished() {
    call(_account, olm_account_mark_keys_as_published);
}

// Both keys come from another device, so their lengths are checked before the library decodes
// them. The account is not changed, as the new session holds all that was derived.
Session Account::startSession(const QString& theirCurve25519, const QString& theirOneTimeKey) const {
    const QByteArray identity = withSize(theirCurve25519, kEncodedKeySize);
    const QByteArray oneTime = withSize(theirOneTimeKey, kEncodedKeySize);
    Session session;
    QByteArray random = randomBytes(olm_create_outbound_session_random_length(session._session.get()));
    call(session._session, olm_create_outbound_session, _account.get(), bytes(identity), length(identity),
         bytes(oneTime), length(oneTime), bytes(random), length(random));
    return session;
}

// Throws if the message names another identity key than the one given, or a one-time key this
// account does not hold. The one-time key remains in the account until spendOneTimeKey is called
// with the new session.
Session Account::acceptSession(const QString& theirCurve25519, const Message& preKeyMessage) {
    const QByteArray identity = withSize(theirCurve25519, kEncodedKeySize);
    QByteArray scratch = preKeyMessage.body.toLatin1();
    Session session;
    call(session._session, olm_create_inbound_session_from, _account.get(), bytes(identity), length(identity),
         bytes(scratch), length(scratch));
    return session;
}

// Kept apart from acceptSession so that a caller can first see whether the message decrypts, and
// give up the key only then.
void Account::spendOneTimeKey(const Session& session) {
    call(_account, olm_remove_one_time_keys, session._session.get());
}

OutboundGroupSession::OutboundGroupSession()
    : _session(construct(olm_outbound_group_session, olm_outbound_group_session_size())) {}

OutboundGroupSession OutboundGroupSession::create() {
    OutboundGroupSession session;
    QByteArray random = randomBytes(olm_init_outbound_group_session_random_length(session._session.get()));
    call(session._session, olm_init_outbound_group_session, bytes(random), length(random));
    return session;
}

OutboundGroupSession OutboundGroupSession::unpickle(QByteArray pickle, const QByteArray& key) {
    OutboundGroupSession session;
    call(session._session, olm_unpickle_outbound_group_session, bytes(key), length(key), bytes(pickle),
         length(pickle));
    return session;
}

QByteArray OutboundGroupSession::pickle(const QByteArray& key) const {
    return pickled(_session, olm_pickle_outbound_group_session_length, olm_pickle_outbound_group_session,
                   key);
}

QString OutboundGroupSession::id() const {
    return QString::fromLatin1(output(_session, kEncodedKeySize, olm_outbound_group_session_id));
}

// The index that the next message will get. It starts at 0 and grows by one with each call of
// encrypt.
std::uint32_t OutboundGroupSession::messageIndex() const {
    return olm_outbound_group_session_message_index(_session.get());
}

// Shares the session from its present index onwards. After three messages the index is 3, and a
// receiver given this key can read the fourth message and later ones but not the first three.
QString OutboundGroupSession::sessionKey() const {
    return QString::fromLatin1(output(_session, olm_outbound_group_session_key_length(_session.get()),
                                      olm_outbound_group_session_key));
}

// Moves the session on by one message, so a pickle taken earlier is out of date. Going back to
// such a pickle would use the same index and message key twice.
QString OutboundGroupSession::encrypt(const QByteArray& plaintext) {
    return QString::fromLatin1(output(_session,
                                      olm_group_encrypt_message_length(_session.get(), length(plaintext)),
                                      olm_group_encrypt, bytes(plaintext), length(plaintext)));
}

InboundGroupSession::InboundGroupSession()
    : _session(construct(olm_inbound_group_session, olm_inbound_group_session_size())) {}

// Takes the form produced by OutboundGroupSession::sessionKey, which is signed with the session's
// own key. The library checks that signature.
InboundGroupSession InboundGroupSession::fromSessionKey(const QString& sessionKey) {
    const QByteArray key = sessionKey.toLatin1();
    InboundGroupSession session;
    call(session._session, olm_init_inbound_group_session, bytes(key), length(key));
    return session;
}

// Takes the form produced by exportAt. It carries no signature, so it does not show that the key
// came from the session's creator, and it is not interchangeable with the form above.
InboundGroupSession InboundGroupSession::fromExport(const QString& exportedKey) {
    const QByteArray key = exportedKey.toLatin1();
    InboundGroupSession session;
    call(session._session, olm_import_inbound_group_session, bytes(key), length(key));
    return session;
}

InboundGroupSession InboundGroupSession::unpickle(QByteArray pickle, const QByteArray& key) {
    InboundGroupSession session;
    call(session._session, olm_unpickle_inbound_group_session, bytes(key), length(key), bytes(pickle),
         length(pickle));
    return session;
}

QByteArray InboundGroupSession::pickle(const QByteArray& key) const {
    return pickled(_session, olm_pickle_inbound_group_session_length, olm_pickle_inbound_group_session, key);
}

QString InboundGroupSession::id() const {
    return QString::fromLatin1(output(_session, kEncodedKeySize, olm_inbound_group_session_id));
}

// The earliest message this copy can decrypt. Of two copies of one session, the one with the lower
// index opens more.
std::uint32_t InboundGroupSession::firstKnownIndex() const {
    return olm_inbound_group_session_first_known_index(_session.get());
}

QString InboundGroupSession::exportAt(std::uint32_t messageIndex) const {
    // The library expects the index after the output buffer, so the output helper, which puts the
    // buffer last, does not fit here.
    QByteArray key = buffer(olm_export_inbound_group_session_length(_session.get()));
    // An index below firstKnownIndex throws UnknownIndexError. With a higher one, the exported key
    // opens only messages from there on.
    call(_session, olm_export_inbound_group_session, bytes(key), length(key), messageIndex);
    return QString::fromLatin1(key);
}

InboundGroupSession::Plaintext InboundGroupSession::decrypt(const QByteArray& ciphertext) {
    // The library destroys its input while decoding. The copy shares data with the caller's array
    // only until bytes asks for write access.
    QByteArray scratch = ciphertext;
    Plaintext plaintext{.text = buffer(length(scratch))};
    plaintext.text.truncate(
        qsizetype(call(_session, olm_group_decrypt, bytes(scratch), length(scratch), bytes(plaintext.text),
                       length(plaintext.text), &plaintext.messageIndex)));
    return plaintext;
}

QString ed25519FromSeed(const QByteArray& seed) {
    return QString::fromLatin1(signingKey(seed).publicKey);
}

QString signWithSeed(const QByteArray& seed, const QByteArray& message) {
    // The temporary key pair lives until the whole expression ends, so the handle is valid during
    // signing and is wiped right after it.
    return QString::fromLatin1(
        output(signingKey(seed).handle, kEncodedSignatureSize, olm_pk_sign, bytes(message), length(message)));
}

QString curve25519FromPrivateKey(const QByteArray& privateKey) {
    return QString::fromLatin1(decryptionKey(privateKey).publicKey);
}

// Encrypts for the holder of a private key without any session. The three parts belong together:
// the receiver needs the ephemeral key to derive the shared secret, and the MAC to pass the
// library's check.
SealedMessage seal(const QString& curve25519, const QByteArray& plaintext) {
    const QByteArray recipient = withSize(curve25519, kEncodedKeySize);
    const auto encryption = construct(olm_pk_encryption, olm_pk_encryption_size());
    call(encryption, olm_pk_encryption_set_recipient_key, bytes(recipient), length(recipient));
    QByteArray ciphertext = buffer(olm_pk_ciphertext_length(encryption.get(), length(plaintext)));
    QByteArray mac = buffer(kEncodedSealMacSize);
    QByteArray ephemeral = buffer(kEncodedKeySize);
    // The ephemeral key pair is made from these bytes, so they must be fresh for each message.
    const QByteArray random = randomBytes(olm_pk_encrypt_random_length(encryption.get()));
    call(encryption, olm_pk_encrypt, bytes(plaintext), length(plaintext), bytes(ciphertext),
         length(ciphertext), bytes(mac), length(mac), bytes(ephemeral), length(ephemeral), bytes(random),
         length(random));
    return {QString::fromLatin1(ciphertext), QString::fromLatin1(mac), QString::fromLatin1(ephemeral)};
}

QByteArray unseal(const QByteArray& privateKey, const SealedMessage& message) {
    const QByteArray ephemeral = withSize(message.ephemeral, kEncodedKeySize);
    const QByteArray mac = withSize(message.mac, kEncodedSealMacSize);
    // Anyone can seal a message, and the library takes on trust that it consists of whole cipher blocks.
    constexpr qsizetype kBlockSize = 16;
    // Decoded only to learn the length in bytes: 32 bytes pass as two blocks, while 0 or 33 throw.
    const QByteArray blocks = QByteArray::fromBase64(message.ciphertext.toLatin1());
    if (blocks.isEmpty() || blocks.size() % kBlockSize != 0) throw Error("BAD_MESSAGE_FORMAT");
    // The library is given the blocks encoded anew, so it works on exactly the data whose length
    // was checked, without padding or stray characters.
    QByteArray scratch = blocks.toBase64(QByteArray::OmitTrailingEquals);
    QByteArray plaintext = buffer(length(scratch));
    plaintext.truncate(qsizetype(call(decryptionKey(privateKey).handle, olm_pk_decrypt, bytes(ephemeral),
                                      length(ephemeral), bytes(mac), length(mac), bytes(scratch),
                                      length(scratch), bytes(plaintext), length(plaintext))));
    return plaintext;
}

Sas::Sas() : _sas(construct(olm_sas, olm_sas_size())) {}

// Makes a new key pair for one verification. Its public half goes to the other side through
// publicKey.
Sas Sas::create() {
    Sas sas;
    QByteArray random = randomBytes(olm_create_sas_random_length(sas._sas.get()));
    call(sas._sas, olm_create_sas, bytes(random), length(random));
    return sas;
}

QString Sas::publicKey() const {
    return QString::fromLatin1(output(_sas, kEncodedKeySize, olm_sas_get_pubkey));
}

// Must come before generateBytes and the MACs, which all derive from the secret shared with that
// key. The library overwrites the key it reads, hence the copy.
void Sas::setTheirKey(const QString& key) {
    QByteArray scratch = withSize(key, kEncodedKeySize);
    call(_sas, olm_sas_set_their_key, bytes(scratch), length(scratch));
}

// Both sides get the same bytes only if their info strings agree to the last character, and count
// must not be negative, as it becomes an unsigned size.
QByteArray Sas::generateBytes(const QString& info, int count) const {
    const QByteArray context = info.toUtf8();
    return output(_sas, std::size_t(count), olm_sas_generate_bytes, bytes(context), length(context));
}

// Differs from legacyMac only in how the library writes the result as Base64. The two texts do not
// match each other, so both sides have to use the same variant.
QString Sas::mac(const QString& input, const QString& info) const {
    return sasMac(_sas, olm_sas_calculate_mac_fixed_base64, input.toUtf8(), info.toUtf8());
}

QString Sas::legacyMac(const QString& input, const QString& info) const {
    return sasMac(_sas, olm_sas_calculate_mac, input.toUtf8(), info.toUtf8());
}

}  // namespace ostrel::matrix::olm
