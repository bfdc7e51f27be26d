#pragma once

#include <memory>

#include <QObject>

#include "base/provider.h"
#include "base/task.h"
#include "core/matrix/request_timeouts.h"
#include "matrix/client.h"

namespace ostrel {

class SecureStore;

/// Makes the Matrix client of an account slot: its database, media folder, store key and connections.
class ClientFactory : public QObject {
public:
    ClientFactory(QString folder, SecureStore& secrets, Clock& clock,
                  FullRequestTimeoutHttpClient::FailureReporter reportHttpFailure);

    /// Opens the slot's database, creating it if need be. The stored session is not restored yet.
    Task<std::unique_ptr<matrix::Client>> createOstrelClient(QString name);
    /// The same for a client that is restored next: its database is read while the key is fetched.
    Task<std::unique_ptr<matrix::Client>> openOstrelClientToRestore(QString name);

    /// Deletes the database and the key of a slot that never held an account.
    Task<> discard(std::unique_ptr<matrix::Client> client);

    /// Deletes the database and the media of a slot that is not open. Throws if the database stays.
    void erase(const QString& name);

private:
    /// Without the store's key.
    matrix::ClientConfig configFor(const QString& name) const;
    QString databasePath(const QString& name) const;
    Task<QByteArray> storeKey(QString name);

    QString _folder;
    SecureStore& _secrets;
    Clock& _clock;
    FullRequestTimeoutHttpClient::FailureReporter _reportHttpFailure;
    bool _canEncrypt;
};

extern const Provider<ClientFactory> clientFactoryProvider;

}  // namespace ostrel
