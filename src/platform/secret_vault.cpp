/*
 * Keeps secrets as one JSON object in a file, and runs a vault's blocking calls on a worker. Each
 * file operation loads the whole object, and a change writes it back whole.
 */
#include "platform/secret_vault.h"

#include <QFile>

#include "base/files.h"

namespace ostrel {

std::optional<QString> FileVault::read(const QString& key) {
    return load()[key].asString();
}

void FileVault::write(const QString& key, const QString& value) {
    save(load().set(key, value));
}

void FileVault::remove(const QString& key) {
    save(load().remove(key));
}

Json FileVault::load() const {
    if (!QFile::exists(_path)) return Json::object();
    auto secrets = Json::tryParse(unprotect(readFile(_path)));
    // Throwing here also stops `write` and `remove` before they replace a damaged file with a
    // nearly empty one.
    if (!secrets || !secrets->view().isObject())
        throw SecureStoreError("The secure store is damaged: " + _path);
    return std::move(*secrets);
}

void FileVault::save(const Json& secrets) const {
    writeFileAtomically(_path, protect(secrets.serialize()));
}

Task<std::optional<QString>> VaultSecureStore::read(QString key) {
    return _worker.run([this, key] { return vault().read(key); });
}

Task<> VaultSecureStore::write(QString key, QString value) {
    return _worker.run([this, key, value] { vault().write(key, value); });
}

Task<> VaultSecureStore::remove(QString key) {
    return _worker.run([this, key] { vault().remove(key); });
}

SecretVault& VaultSecureStore::vault() {
    // Called only from the worker's jobs. If opening throws, `_vault` stays null and the next call
    // tries again.
    if (!_vault) _vault = _open();
    return *_vault;
}

}  // namespace ostrel
