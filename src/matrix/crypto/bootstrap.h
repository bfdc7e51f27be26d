#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>

#include "base/task.h"
#include "matrix/crypto/formats/storage_key.h"
#include "matrix/crypto/vault/secret_store.h"

namespace ostrel::matrix {

struct CryptoSession;

/// Where a `Bootstrap` stands. All but the first and the last two are questions that wait for an answer.
enum class KeySetupState {
    working,
    existingStorageFound,  ///< `keepStorage`
    useExistingKey,        ///< `useExistingKey`
    unlockOldKeys,         ///< `unlock`: the secrets lie under keys other than a usable default key.
    badStorage,            ///< `giveUp`: some secrets lie under no usable key at all.
    newStorageKey,         ///< `createKey`
    openExistingKey,       ///< `unlock`
    existingCrossSigning,  ///< `keepCrossSigning`
    setUpCrossSigning,     ///< `createCrossSigning`
    existingOnlineBackup,  ///< `keepBackup`
    setUpOnlineBackup,     ///< `createBackup`
    failed,
    finished,
};

/// The account has an identity whose private keys cannot be had here. A new one would take its place.
class UnreadableIdentityError : public Error {
public:
    UnreadableIdentityError() : Error("The account's identity cannot be read on this device") {}
};

/// Sets up, or takes over, the account's secret storage, cross-signing and key backup. It never replaces what
/// the account has, and whatever a broken run leaves behind, the next one can finish.
///
/// A step goes on when its caller is gone. One that fails throws and leads to `failed`, except that after a
/// `WrongRecoveryKeyError` or an `UnreadableIdentityError` the question stands.
class Bootstrap : public QObject, public std::enable_shared_from_this<Bootstrap> {
    Q_OBJECT

public:
    /// The session's secret storage has just been refreshed.
    explicit Bootstrap(CryptoSession& session);

    KeySetupState state() const { return _state; }
    /// Empty until a key has been unlocked, or a new one may have become the account's default.
    QString recoveryKey() const;
    /// Whether `recoveryKey` was made in this run, so that the user cannot know it yet.
    bool hasNewKey() const { return _hasNewKey; }

    Task<> keepStorage();
    Task<> useExistingKey();
    Task<> giveUp();
    Task<> unlock(QString recoveryKeyOrPassphrase);
    Task<> createKey();
    Task<> keepCrossSigning();
    Task<> createCrossSigning();
    Task<> keepBackup();
    Task<> createBackup();

signals:
    void stateChanged();

private:
    /// Yields the next state. Taking the session by reference ends it with the session.
    using Step = std::function<Task<KeySetupState>(CryptoSession&)>;

    Task<> answer(KeySetupState question, Step step);
    Task<> answer(KeySetupState question, KeySetupState next);
    void setState(KeySetupState state);

    Task<KeySetupState> openDefaultKey(CryptoSession& session, QString text);
    Task<KeySetupState> openOldKeys(CryptoSession& session, QString text);
    Task<KeySetupState> makeKey(CryptoSession& session);
    Task<KeySetupState> makeCrossSigning(CryptoSession& session);
    Task<KeySetupState> checkBackup(CryptoSession& session);
    Task<KeySetupState> makeBackup(CryptoSession& session);
    KeySetupState crossSigningQuestion(const CryptoSession& session) const;
    KeySetupState backupQuestion(const CryptoSession& session) const;

    QPointer<CryptoSession> _session;
    KeySetupState _state;
    std::optional<StorageKey> _key;
    bool _hasNewKey = false;
    /// What the old keys have opened, to be moved under the new one.
    SecretValues _oldSecrets;
};

}  // namespace ostrel::matrix
