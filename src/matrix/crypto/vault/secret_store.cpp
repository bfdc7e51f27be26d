/*
 * Keeps named values in memory, read once at construction, with a sealed copy of each in the
 * database. An open request is such a value too: its id is stored under the prefixed name of the
 * secret, where `expect` puts it and `receive` looks for it.
 */
#include "matrix/crypto/vault/secret_store.h"

#include "matrix/crypto/formats/cipher.h"
#include "matrix/crypto/formats/names.h"
#include "matrix/store/database.h"
#include "matrix/store/secret_box.h"

namespace ostrel::matrix {
namespace {

QString requestNote(const QString& name) {
    return "request." + name;
}

}  // namespace

SecretStore::SecretStore(Database& database, QByteArray storeKey)
    : _database(database), _storeKey(std::move(storeKey)) {
    for (auto rows = _database.query("SELECT name, sealed FROM crypto_secrets"); rows.next();) {
        _values.insert(rows.text(0), QString::fromUtf8(unseal(rows.bytes(1), _storeKey)));
    }
}

void SecretStore::set(const QString& name, const QString& value) {
    // This also ends the recursion below: storing a secret clears its note, and clearing a note
    // that does not exist stops here.
    if (value == get(name)) return;
    if (value.isEmpty()) {
        _database.execute("DELETE FROM crypto_secrets WHERE name = ?", name);
        _values.remove(name);
        return;
    }
    _database.execute("REPLACE INTO crypto_secrets VALUES (?, ?)", name, seal(value.toUtf8(), _storeKey));
    _values.insert(name, value);
    set(requestNote(name), {});
}

QString SecretStore::expect(const QString& name) {
    if (get(requestNote(name)).isEmpty()) set(requestNote(name), randomId());
    return get(requestNote(name));
}

bool SecretStore::receive(const QString& requestId, const QString& secret) {
    // An empty id would equal the missing note of a secret nobody asked for, and an empty secret
    // would delete the stored one.
    if (requestId.isEmpty() || secret.isEmpty()) return false;
    for (const QString name : secret_name::kAll) {
        if (get(requestNote(name)) != requestId) continue;
        set(name, secret);
        return true;
    }
    return false;
}

}  // namespace ostrel::matrix
