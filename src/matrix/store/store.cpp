/*
 * Defines the tables of the account's database and runs work on it in order on one worker thread.
 * Opening sets up `_context`, which `transact` then hands to each job inside a `JobTransaction`.
 * After `openSoon`, a failure to open waits in `_openingFailure` and is thrown by the jobs that
 * follow. State used by the jobs is touched on the worker, which is why it needs no locks.
 */
#include "matrix/store/store.h"

#include "base/digest.h"
#include "matrix/encryption.h"
#include "matrix/store/secret_box.h"

namespace ostrel::matrix {

namespace {

// `StoredRoom` reads `SELECT * FROM rooms` by column number, so the order of the columns in
// `rooms` matters and a new one belongs at the end. `AUTOINCREMENT` keeps the key of a deleted
// room from being given to a later one. The tables that refer to a room declare no foreign key, so
// `StoredRoom::erase` clears them itself.
constexpr Database::Sql kInitialSchema = R"(
    CREATE TABLE session (
        only_row       INTEGER PRIMARY KEY CHECK (only_row = 1),
        homeserver     TEXT NOT NULL,
        user_id        TEXT NOT NULL,
        device_id      TEXT NOT NULL,
        access_token   BLOB,                        -- sealed; NULL after a soft logout
        sync_token     TEXT NOT NULL DEFAULT '',    -- empty when the next sync is a first one
        has_synced     INTEGER NOT NULL DEFAULT 0,
        restart_due    INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE account_data (type TEXT PRIMARY KEY, content TEXT NOT NULL);

    CREATE TABLE rooms (
        key             INTEGER PRIMARY KEY AUTOINCREMENT,
        id              TEXT NOT NULL UNIQUE,
        membership      INTEGER NOT NULL DEFAULT 0,
        heroes          TEXT,
        joined_count    INTEGER,
        invited_count   INTEGER,
        notifications   INTEGER NOT NULL DEFAULT 0,
        highlights      INTEGER NOT NULL DEFAULT 0,
        encryption      TEXT,
        has_all_members INTEGER NOT NULL DEFAULT 0,
        next_position   INTEGER NOT NULL DEFAULT 0,
        last_event      INTEGER NOT NULL DEFAULT 0, -- positions in events
        last_edit       INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE room_account_data (
        room INTEGER NOT NULL, type TEXT NOT NULL, content TEXT NOT NULL,
        PRIMARY KEY (room, type)
    ) WITHOUT ROWID;
    CREATE TABLE state (
        room INTEGER NOT NULL, type TEXT NOT NULL, state_key TEXT NOT NULL,
        event_id TEXT NOT NULL,
        as_of    INTEGER NOT NULL,                  -- the room's timeline position when a sync wrote it, else 0
        json     BLOB NOT NULL,
        UNIQUE (room, type, state_key)
    );
    CREATE TABLE receipts (
        room INTEGER NOT NULL, user_id TEXT NOT NULL, thread_id TEXT NOT NULL,
        event_id TEXT NOT NULL, timestamp INTEGER NOT NULL,
        PRIMARY KEY (room, user_id, thread_id)
    ) WITHOUT ROWID;

    CREATE TABLE events (
        room INTEGER NOT NULL, position INTEGER NOT NULL, id TEXT NOT NULL,
        redacts         TEXT,
        awaited_session TEXT,                       -- of an event that is not decrypted yet
        json            BLOB NOT NULL,              -- as it came from the server
        decryption      TEXT,                       -- the plaintext, or why there is none
        UNIQUE (room, position),
        UNIQUE (room, id)
    );
    CREATE INDEX events_by_awaited_session ON events (room, awaited_session) WHERE awaited_session IS NOT NULL;
    CREATE INDEX events_by_redacted_id ON events (room, redacts) WHERE redacts IS NOT NULL;
    CREATE TABLE gaps (                             -- events may be missing directly before position
        room INTEGER NOT NULL, position INTEGER NOT NULL, token TEXT NOT NULL,
        PRIMARY KEY (room, position)
    ) WITHOUT ROWID;

    CREATE TABLE outbox (
        sequence       INTEGER PRIMARY KEY,
        room_id        TEXT NOT NULL,
        transaction_id TEXT NOT NULL,
        type           TEXT NOT NULL,
        content        TEXT NOT NULL,
        created_at     INTEGER NOT NULL,
        failed         INTEGER NOT NULL DEFAULT 0,
        event_id       TEXT,
        sent_at_token  TEXT,                        -- the sync token when the server accepted it
        UNIQUE (room_id, transaction_id)
    );
    CREATE TABLE outbox_files (
        message   INTEGER PRIMARY KEY REFERENCES outbox ON DELETE CASCADE,
        name      TEXT NOT NULL,
        mime_type TEXT NOT NULL,
        shrink_to INTEGER,
        bytes     BLOB NOT NULL
    );
)";

// The content is sealed on its own, in addition to the encryption of the database file.
constexpr Database::Sql kToDeviceInbox = R"(
    CREATE TABLE to_device_inbox (                  -- stored by a sync, until handed on
        number INTEGER PRIMARY KEY,
        sender TEXT NOT NULL,
        type   TEXT NOT NULL,
        sealed BLOB NOT NULL                        -- content and encryption, sealed with the store key
    );
)";

constexpr Database::Sql kDocuments = R"(
    CREATE TABLE documents (                        -- what the application keeps beside the protocol
        name    TEXT PRIMARY KEY,
        content BLOB NOT NULL
    );
)";

void openDatabase(StoreContext& context, const QString& path, const QByteArray& storeKey) {
    // The context owns the database before the migration runs, so after a failed migration the
    // pointer is set although the tables may be incomplete. Jobs have to go by `_openingFailure`,
    // not by the pointer.
    context.database = Database::open(path, Store::databaseKey(storeKey));
    context.database->migrate("matrix", {kInitialSchema, kToDeviceInbox, kDocuments});
    // A first sync commits tens of megabytes at once, and the rooms should not wait for their copy.
    context.database->deferCheckpoints();
}

}  // namespace

Task<std::unique_ptr<Store>> Store::open(QString path, QByteArray storeKey) {
    std::unique_ptr<Store> store(new Store);
    // The reference to the context stays valid because the coroutine holds `store` until the job
    // is done. The path and the key are copied into the job.
    co_await store->_worker.run(
        [&context = store->_context, path, storeKey] { openDatabase(context, path, storeKey); });
    co_return store;
}

std::unique_ptr<Store> Store::prepare() {
    return std::unique_ptr<Store>(new Store);
}

Detached Store::openSoon(QString path, QByteArray storeKey) {
    co_await  // Its failure is kept for the jobs that follow, so this one always succeeds.
        _worker.run([this, path, storeKey] {
            try {
                openDatabase(_context, path, storeKey);
            } catch (...) {
                // `transact` and `wipe` rethrow this on the worker, so each caller sees the
                // original error.
                _openingFailure = std::current_exception();
            }
        });
}

void Store::deleteFiles(const QString& path) {
    Database::deleteFiles(path);
}

QByteArray Store::databaseKey(const QByteArray& storeKey) {
    // The label is part of the derivation: with another label or size, existing database files
    // could no longer be opened.
    return hkdfSha256(storeKey, {}, "ostrel database", kStoreKeySize);
}

Task<> Store::flush() {
    // Jobs run in the order given, so when this empty one is done, all earlier ones are too.
    return _worker.run([] {});
}

Task<> Store::wipe() {
    return _worker.run([this] {
        // `wipe` does not go through `transact`, so it has to check for a failed opening itself.
        if (_openingFailure) std::rethrow_exception(_openingFailure);
        // Let go before the tables are emptied, so that later jobs do not find a decryptor whose
        // stored data is gone.
        _context.decryptor.reset();
        _context.database->wipe();
    });
}

void Store::releaseCache() {
    _worker.enqueue([this] {
        // Null if opening failed before there was a database; there is no cache to release then.
        if (_context.database) _context.database->releaseCache();
    });
}

void Store::checkpointWhenDue() {
    // One queued checkpoint serves all commits made before it runs: three long commits in a row
    // queue a single job.
    if (_isCheckpointQueued || !_context.database->isCheckpointDue()) return;
    _isCheckpointQueued = true;
    _worker.enqueue([this] {
        // Reset before the work, so that a checkpoint that throws does not keep later ones from
        // being queued.
        _isCheckpointQueued = false;
        _context.database->checkpoint();
    });
}

Store::JobTransaction::~JobTransaction() {
    // Empty after a successful `commit`. If the job or the commit itself threw, it is still set,
    // and this counts as a rollback.
    if (!_transaction) return;
    // Ends the transaction first, so that the decryptor is told when the database is already back
    // in its earlier state.
    _transaction.reset();
    if (_context.decryptor) _context.decryptor->rolledBack();
}

void Store::JobTransaction::commit() {
    _transaction->commit();
    // Marks the transaction as committed for the destructor. It is not reached when `commit`
    // throws.
    _transaction.reset();
}

}  // namespace ostrel::matrix
