#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QStringList>

#include "base/task.h"
#include "base/worker.h"
#include "matrix/store/database.h"

namespace ostrel::matrix {

class Decryptor;

/// What the jobs of the store's worker work with. A job that needs only the database takes a `Database&`.
struct StoreContext {
    std::unique_ptr<Database> database;
    UserId ownUserId;
    /// `ClientConfig::importantStateTypes`, which rooms hold in memory before they are loaded.
    QStringList importantStateTypes;
    /// Set once a session is active.
    QByteArray storeKey;
    /// Null without end-to-end encryption.
    std::shared_ptr<Decryptor> decryptor;

    operator Database&() const { return *database; }
};

/// The account's database and the one thread that may touch it. Jobs run in the order in which they are
/// given, and their results arrive in that order. A job may outlive its caller, so it captures by value.
class Store : public QObject {
public:
    /// Opens or creates the database, encrypted under a key derived from `storeKey`, and brings its tables up
    /// to date.
    static Task<std::unique_ptr<Store>> open(QString path, QByteArray storeKey);
    /// A store whose worker runs already and that `openSoon` opens. A thread that starts while a library is
    /// loading waits for it, so a start makes its store before the graphics driver loads.
    static std::unique_ptr<Store> prepare();
    /// Opens as `open` does, but at once: the opening is the worker's first job, and transactions given
    /// meanwhile run after it. If it fails, each of them fails as it did. Called once, before any
    /// transaction.
    Detached openSoon(QString path, QByteArray storeKey);

    /// Deletes a database that is not open.
    static void deleteFiles(const QString& path);
    /// The key of the database file, derived from the account's store key, so that no key serves two
    /// ciphers.
    static QByteArray databaseKey(const QByteArray& storeKey);

    /// Runs `job` on the worker in one transaction, which is rolled back if it throws.
    ///
    ///     const int count = co_await store.transact([owner](Database& database) { return countPets(database,
    ///     owner); });
    template <std::invocable<StoreContext&> Job>
    auto transact(Job job) {
        return _worker.run([this, job = std::move(job)]() mutable {
            if (_openingFailure) std::rethrow_exception(_openingFailure);
            JobTransaction transaction(_context);
            if constexpr (std::is_void_v<decltype(job(_context))>) {
                job(_context);
                transaction.commit();
                checkpointWhenDue();
            } else {
                auto result = job(_context);
                transaction.commit();
                checkpointWhenDue();
                return result;
            }
        });
    }

    /// Finishes once everything that was given before is on disk.
    Task<> flush();
    /// Hands the database's cached pages back once the jobs given before have run: after a write that
    /// went through far more pages than the next ones will touch.
    void releaseCache();
    /// Empties all tables.
    Task<> wipe();

private:
    /// A transaction that tells the decryptor when it is rolled back.
    class JobTransaction {
    public:
        explicit JobTransaction(StoreContext& context) : _context(context), _transaction(context) {}
        ~JobTransaction();

        void commit();

    private:
        StoreContext& _context;
        std::optional<Transaction> _transaction;
    };

    Store() = default;

    /// On the worker, after a commit: a long log is copied into the file by a job of its own, once the
    /// committing job has handed back its result.
    void checkpointWhenDue();

    StoreContext _context;
    /// Written and read by the worker only.
    std::exception_ptr _openingFailure;
    bool _isCheckpointQueued = false;
    Worker _worker{QStringLiteral("matrix store")};
};

}  // namespace ostrel::matrix
