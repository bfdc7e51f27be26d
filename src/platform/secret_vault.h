#pragma once

#include <functional>
#include <memory>

#include "base/json.h"
#include "base/worker.h"
#include "platform/secure_store.h"

namespace ostrel {

/// A place for secrets whose calls block: the part of a `SecureStore` that differs between systems.
class SecretVault {
public:
    virtual ~SecretVault() = default;

    virtual std::optional<QString> read(const QString& key) = 0;
    virtual void write(const QString& key, const QString& value) = 0;
    virtual void remove(const QString& key) = 0;
};

/// Secrets in one owner-only file.
class FileVault : public SecretVault {
public:
    explicit FileVault(QString path) : _path(std::move(path)) {}

    std::optional<QString> read(const QString& key) override;
    void write(const QString& key, const QString& value) override;
    void remove(const QString& key) override;

protected:
    /// What a system that can encrypt for the user does to the file's content, and its inverse.
    virtual QByteArray protect(const QByteArray& plain) const { return plain; }
    virtual QByteArray unprotect(const QByteArray& stored) const { return stored; }

private:
    Json load() const;
    void save(const Json& secrets) const;

    QString _path;
};

/// Opens a vault on first use and runs its calls on a thread of their own.
class VaultSecureStore final : public SecureStore {
public:
    using Opener = std::function<std::unique_ptr<SecretVault>()>;

    explicit VaultSecureStore(Opener open) : _open(std::move(open)) {}

    Task<std::optional<QString>> read(QString key) override;
    Task<> write(QString key, QString value) override;
    Task<> remove(QString key) override;

private:
    SecretVault& vault();

    Opener _open;
    std::unique_ptr<SecretVault> _vault;
    Worker _worker{QStringLiteral("secrets")};
};

}  // namespace ostrel
