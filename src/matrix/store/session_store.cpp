/*
 * Reads and writes the account's single `session` row and the `account_data` table. `save` creates
 * the row, and the other setters of the session only update it, so they have no effect before the
 * first `save`. The access token is sealed on its way in and opened on its way out, while the
 * remaining columns are handled as they are.
 */
#include "matrix/store/session_store.h"

#include "matrix/store/secret_box.h"

namespace ostrel::matrix {

std::optional<Session> SessionStore::device() const {
    auto row = _database.query("SELECT homeserver, user_id, device_id FROM session");
    if (!row.next()) return std::nullopt;
    return Session{.homeserver = QUrl(row.text(0)), .userId = UserId(row.text(1)), .deviceId = row.text(2)};
}

// Throws `StoreError` through `unseal` when a token is stored but `storeKey` does not open it.
QString SessionStore::accessToken(const QByteArray& storeKey) const {
    const QByteArray sealed = sealedAccessToken();
    return sealed.isEmpty() ? QString() : QString::fromUtf8(unseal(sealed, storeKey));
}

QByteArray SessionStore::sealedAccessToken() const {
    // The condition makes a missing row and a dropped token look alike: both give an empty array.
    auto row = _database.query("SELECT access_token FROM session WHERE access_token IS NOT NULL");
    return row.next() ? row.bytes(0) : QByteArray();
}

void SessionStore::save(const Session& session, const QByteArray& storeKey) {
    // A second `save` meets the row with `only_row` 1 and changes nothing but the token. `INSERT
    // OR REPLACE` would instead put `sync_token`, `has_synced` and `restart_due` back to their
    // defaults.
    _database.execute(R"(INSERT INTO session (only_row, homeserver, user_id, device_id, access_token)
                         VALUES (1, ?, ?, ?, ?)
                         ON CONFLICT DO UPDATE SET access_token = excluded.access_token)",
                      session.homeserver.toString(QUrl::FullyEncoded), session.userId, session.deviceId,
                      seal(session.accessToken.toUtf8(), storeKey));
}

void SessionStore::dropAccessToken() {
    _database.execute("UPDATE session SET access_token = NULL");
}

SyncPosition SessionStore::syncPosition() const {
    auto row = _database.query("SELECT sync_token, has_synced, restart_due FROM session");
    // Without a session the defaults apply: an empty token, so the next sync is a first one.
    if (!row.next()) return {};
    return {.token = row.text(0), .hasSynced = row.integer(1) != 0, .restartDue = row.integer(2) != 0};
}

void SessionStore::setSyncPosition(const SyncPosition& position) {
    _database.execute("UPDATE session SET sync_token = ?, has_synced = ?, restart_due = ?", position.token,
                      position.hasSynced, position.restartDue);
}

QHash<QString, Json> SessionStore::accountData() const {
    QHash<QString, Json> contents;
    for (auto rows = _database.query("SELECT type, content FROM account_data"); rows.next();) {
        contents.insert(rows.text(0), rows.json(1));
    }
    return contents;
}

Json SessionStore::accountData(const QString& type) const {
    auto row = _database.query("SELECT content FROM account_data WHERE type = ?", type);
    return row.next() ? row.json(0) : Json();
}

void SessionStore::setAccountData(const QString& type, JsonView content) {
    _database.execute("INSERT OR REPLACE INTO account_data VALUES (?, ?)", type, content);
}

}  // namespace ostrel::matrix
