#pragma once

#include <QObject>

#include "base/task.h"
#include "matrix/crypto/key_directory.h"
#include "matrix/crypto/vault/secret_store.h"
#include "matrix/encryption.h"

namespace ostrel::matrix {

class Client;
class Store;
struct Vault;

/// The main thread's hold on the `Vault`: it runs jobs there, and mirrors what has to be readable at once.
class Keyring : public QObject {
    Q_OBJECT

public:
    explicit Keyring(Client& client);

    /// The vault as the store's own jobs use it.
    std::shared_ptr<Decryptor> decryptor() const;

    /// Runs `job` on the store's worker, where it may outlive its caller. When the task finishes, the job's
    /// changes are committed and mirrored.
    template <std::invocable<Vault&> Job, typename Result = std::invoke_result_t<Job&, Vault&>>
    Task<Result> run(Job job) {
        if constexpr (std::is_void_v<Result>) {
            co_await transact(std::move(job));
        } else {
            const auto result = std::make_shared<std::optional<Result>>();
            co_await transact([job = std::move(job), result](Vault& vault) { result->emplace(job(vault)); });
            co_return std::move(**result);
        }
    }

    const KeyDirectory& directory() const { return _directory; }
    const DeviceKeys& own() const { return _directory.own; }
    /// Empty if this device does not hold it.
    QString secret(const QString& name) const { return _secrets.value(name); }
    Task<> setSecret(QString name, QString value);
    /// `object` with this device's signature added.
    Task<Json> sign(Json object);

signals:
    /// The directory or the secrets.
    void changed();
    /// An event could not be read for want of this key. Emitted once per key.
    void keyMissing(const ostrel::matrix::RoomKeyId& id, const QString& senderKey);

private:
    class Keeper;

    Task<> transact(std::function<void(Vault&)> job);

    Store& _store;
    std::shared_ptr<Keeper> _keeper;
    KeyDirectory _directory;
    SecretValues _secrets;
};

}  // namespace ostrel::matrix
