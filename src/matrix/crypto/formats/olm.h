#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>

#include <QByteArray>
#include <QMap>
#include <QString>

struct OlmAccount;
struct OlmInboundGroupSession;
struct OlmOutboundGroupSession;
struct OlmSAS;
struct OlmSession;

/// The only door to libolm. Public keys, signatures and ciphertexts are unpadded Base64, as on the wire.
/// An object may move between threads but serves one at a time.
namespace ostrel::matrix::olm {

/// What every function here throws. The text is the library's name for the fault and never holds key
/// material.
struct Error : std::runtime_error {
    using runtime_error::runtime_error;
};

/// The message was sent before the point from which the session is known.
struct UnknownIndexError : Error {
    using Error::Error;
};

/// Wipes and frees a library object.
struct Wipe {
    std::size_t size = 0;
    void operator()(void* object) const;
};

template <typename T>
using Handle = std::unique_ptr<T, Wipe>;

/// Throws unless the library works on this machine.
void selfTest();

[[nodiscard]] bool verifySignature(const QString& ed25519, const QByteArray& message,
                                   const QString& signature);

struct Message {
    /// Until the other side has answered, each message also carries what it needs to set the session up.
    bool isPreKey = false;
    QString body;
};

/// A double ratchet between two devices.
class Session {
public:
    static Session unpickle(QByteArray pickle, const QByteArray& key);
    [[nodiscard]] QByteArray pickle(const QByteArray& key) const;

    [[nodiscard]] QString id() const;
    /// Whether a pre-key message belongs to this session.
    [[nodiscard]] bool matches(const QString& theirCurve25519, const Message& message) const;
    Message encrypt(const QByteArray& plaintext);
    QByteArray decrypt(const Message& message);

private:
    friend class Account;
    Session();
    Handle<OlmSession> _session;
};

/// A device's identity keys and one-time keys.
class Account {
public:
    /// Public keys by key id.
    using Keys = QMap<QString, QString>;

    static Account create();
    static Account unpickle(QByteArray pickle, const QByteArray& key);
    [[nodiscard]] QByteArray pickle(const QByteArray& key) const;

    [[nodiscard]] QString curve25519() const;
    [[nodiscard]] QString ed25519() const;
    [[nodiscard]] QString sign(const QByteArray& message) const;

    /// Beyond this many, the oldest one-time keys are forgotten.
    [[nodiscard]] int oneTimeKeyCapacity() const;
    void generateOneTimeKeys(int count);
    /// The previous fallback key keeps working until the next call.
    void generateFallbackKey();
    [[nodiscard]] Keys unpublishedOneTimeKeys() const;
    [[nodiscard]] Keys unpublishedFallbackKeys() const;
    void markKeysAsPublished();

    [[nodiscard]] Session startSession(const QString& theirCurve25519, const QString& theirOneTimeKey) const;
    [[nodiscard]] Session acceptSession(const QString& theirCurve25519, const Message& preKeyMessage);
    /// Forgets the one-time key with which `session` was accepted.
    void spendOneTimeKey(const Session& session);

private:
    Account();
    [[nodiscard]] QString identityKey(const char* algorithm) const;
    Handle<OlmAccount> _account;
};

/// The sending half of a Megolm session.
class OutboundGroupSession {
public:
    static OutboundGroupSession create();
    static OutboundGroupSession unpickle(QByteArray pickle, const QByteArray& key);
    [[nodiscard]] QByteArray pickle(const QByteArray& key) const;

    [[nodiscard]] QString id() const;
    /// The index of the next message.
    [[nodiscard]] std::uint32_t messageIndex() const;
    /// Opens the next message and all later ones.
    [[nodiscard]] QString sessionKey() const;
    QString encrypt(const QByteArray& plaintext);

private:
    OutboundGroupSession();
    Handle<OlmOutboundGroupSession> _session;
};

/// The receiving half of a Megolm session.
class InboundGroupSession {
public:
    struct Plaintext {
        QByteArray text;
        std::uint32_t messageIndex = 0;
    };

    static InboundGroupSession fromSessionKey(const QString& sessionKey);
    static InboundGroupSession fromExport(const QString& exportedKey);
    static InboundGroupSession unpickle(QByteArray pickle, const QByteArray& key);
    [[nodiscard]] QByteArray pickle(const QByteArray& key) const;

    [[nodiscard]] QString id() const;
    [[nodiscard]] std::uint32_t firstKnownIndex() const;
    [[nodiscard]] QString exportAt(std::uint32_t messageIndex) const;
    Plaintext decrypt(const QByteArray& ciphertext);

private:
    InboundGroupSession();
    Handle<OlmInboundGroupSession> _session;
};

/// The length of a signing seed and of a private backup key, in bytes.
constexpr int kPrivateKeySize = 32;

[[nodiscard]] QString ed25519FromSeed(const QByteArray& seed);
[[nodiscard]] QString signWithSeed(const QByteArray& seed, const QByteArray& message);

/// A message encrypted to a Curve25519 key, as the key backup stores it.
struct SealedMessage {
    QString ciphertext;
    QString mac;
    QString ephemeral;
};

[[nodiscard]] QString curve25519FromPrivateKey(const QByteArray& privateKey);
[[nodiscard]] SealedMessage seal(const QString& curve25519, const QByteArray& plaintext);
[[nodiscard]] QByteArray unseal(const QByteArray& privateKey, const SealedMessage& message);

/// The key agreement behind a short authentication string.
class Sas {
public:
    static Sas create();

    [[nodiscard]] QString publicKey() const;
    void setTheirKey(const QString& key);
    [[nodiscard]] QByteArray generateBytes(const QString& info, int count) const;
    [[nodiscard]] QString mac(const QString& input, const QString& info) const;
    /// The same in the faulty Base64 that the first version of the method made standard.
    [[nodiscard]] QString legacyMac(const QString& input, const QString& info) const;

private:
    Sas();
    Handle<OlmSAS> _sas;
};

}  // namespace ostrel::matrix::olm
