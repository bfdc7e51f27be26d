/*
 * Lays down the database tables for the device's keys and builds the vault whose parts work on
 * them. `open` first migrates the tables and only then constructs the parts. All parts share one
 * database, and some of them also hold on to a part built earlier, so the order of construction
 * matters.
 */
#include "matrix/crypto/vault/vault.h"

#include "matrix/store/database.h"

namespace ostrel::matrix {
namespace {

// An integer primary key is SQLite's row number, assigned in rising order when an insert leaves it
// out. The partial index holds just the rows not yet backed up, so it shrinks as the backup
// proceeds. In `crypto_seen_messages` the primary key leaves room for one event per key and
// message index.
constexpr Database::Sql kFirstSchema = R"(
    CREATE TABLE crypto_account (
        device_id TEXT PRIMARY KEY, pickle BLOB NOT NULL, published INTEGER NOT NULL,
        fallback_key_at INTEGER NOT NULL);
    CREATE TABLE crypto_secrets (name TEXT PRIMARY KEY, sealed BLOB NOT NULL);
    CREATE TABLE crypto_users (user_id TEXT PRIMARY KEY, keys TEXT NOT NULL);
    CREATE TABLE crypto_olm_sessions (
        recency INTEGER PRIMARY KEY, curve25519 TEXT NOT NULL, session_id TEXT NOT NULL, pickle BLOB NOT NULL,
        UNIQUE (curve25519, session_id));
    CREATE TABLE crypto_inbound_keys (
        number INTEGER PRIMARY KEY, room_id TEXT NOT NULL, session_id TEXT NOT NULL, pickle BLOB NOT NULL,
        owner TEXT NOT NULL, curve25519 TEXT NOT NULL, ed25519 TEXT NOT NULL, backed_up INTEGER NOT NULL,
        UNIQUE (room_id, session_id));
    CREATE INDEX crypto_keys_due_for_backup ON crypto_inbound_keys (number) WHERE NOT backed_up;
    CREATE TABLE crypto_seen_messages (
        key_number INTEGER, message_index INTEGER, event_id TEXT NOT NULL,
        PRIMARY KEY (key_number, message_index)) WITHOUT ROWID;
    CREATE TABLE crypto_withheld (
        room_id TEXT, session_id TEXT, code TEXT NOT NULL, PRIMARY KEY (room_id, session_id)) WITHOUT ROWID;
    CREATE TABLE crypto_key_requests (
        room_id TEXT, session_id TEXT, request_id TEXT NOT NULL, PRIMARY KEY (room_id, session_id)) WITHOUT ROWID;
    CREATE TABLE crypto_outbound_keys (room_id TEXT PRIMARY KEY, pickle BLOB NOT NULL, created_at INTEGER NOT NULL);
    CREATE TABLE crypto_shares (
        room_id TEXT, user_id TEXT, device_id TEXT, curve25519 TEXT, share INTEGER NOT NULL,
        PRIMARY KEY (room_id, user_id, device_id, curve25519)) WITHOUT ROWID;
)";

// The unique constraint keeps a chore from being listed twice for the same kind, user and subject.
constexpr Database::Sql kChores = R"(
    CREATE TABLE crypto_chores (
        number INTEGER PRIMARY KEY, kind INTEGER NOT NULL, user_id TEXT NOT NULL, subject TEXT NOT NULL,
        UNIQUE (kind, user_id, subject));
)";

/// A notice that a key is withheld holds for the messages of its sender only: the earlier ones, whose sender
/// is not known, hold for none.
constexpr Database::Sql kWithheldBySender = R"(
    DROP TABLE crypto_withheld;
    CREATE TABLE crypto_withheld (
        room_id TEXT, session_id TEXT, sender TEXT, code TEXT NOT NULL,
        PRIMARY KEY (room_id, session_id, sender)) WITHOUT ROWID;
)";

}  // namespace

std::unique_ptr<Vault> Vault::open(Database& database, const QByteArray& storeKey, const UserId& user,
                                   const QString& deviceId) {
    // The order counts: the third script drops a table that the first one creates.
    database.migrate("crypto", {kFirstSchema, kChores, kWithheldBySender});
    // The constructor is private, which `std::make_unique` could not reach.
    return std::unique_ptr<Vault>(new Vault(database, storeKey, user, deviceId));
}

// Members are built in the order of their declaration in the struct, whatever the order here.
// `devices` and `olm` need a finished `account`, and `outbound` a finished `inbound`, so those
// declarations must not change places.
Vault::Vault(Database& database, const QByteArray& storeKey, const UserId& user, const QString& deviceId)
    : account(database, storeKey, user, deviceId),
      secrets(database, storeKey),
      devices(database, account.keys()),
      olm(database, storeKey, account),
      inbound(database, storeKey),
      outbound(database, storeKey, inbound),
      chores(database) {}

}  // namespace ostrel::matrix
