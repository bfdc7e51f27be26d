#pragma once

#include "matrix/crypto/cross_signing.h"
#include "matrix/crypto/device_lists.h"
#include "matrix/crypto/device_messenger.h"
#include "matrix/crypto/key_backup.h"
#include "matrix/crypto/key_publisher.h"
#include "matrix/crypto/key_requests.h"
#include "matrix/crypto/keyring.h"
#include "matrix/crypto/room_encryptor.h"
#include "matrix/crypto/secret_storage.h"
#include "matrix/crypto/verification/verifications.h"

namespace ostrel::matrix {

/// The parts of encryption that work for one signed-in session. They end with it, and all their work with
/// them.
struct CryptoSession : QObject {
    explicit CryptoSession(Client& client);

    /// Hands out what a sync has brought, and starts whatever it has made due.
    void follow(const SyncUpdate& update);
    /// Takes secrets from the secret storage into use.
    Task<> adoptSecrets(SecretValues secrets);

    Client& client;
    Keyring keyring;
    DeviceLists devices;
    KeyPublisher publisher;
    DeviceMessenger messenger;
    RoomEncryptor rooms;
    KeyBackup backup;
    CrossSigning crossSigning;
    SecretStorage storage;
    KeyRequests requests;
    Verifications verifications;

private:
    Task<> doUpkeep();
    /// Settles the stored chores one by one; one that fails for a passing reason waits for the next try.
    Task<> doChores();
    Task<> carryOut(Chore chore);
    Task<> repairSession(UserId user, QString curve25519);

    BackgroundJob _choreUpkeep;
    BackgroundJob _deviceUpkeep;
    BackgroundJob _identityUpkeep;
};

/// For those who may outlive the session: throws once it has ended.
CryptoSession& requireSession(CryptoSession* session);

}  // namespace ostrel::matrix
