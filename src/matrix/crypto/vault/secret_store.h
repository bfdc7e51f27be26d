#pragma once

#include <QHash>
#include <QString>

namespace ostrel::matrix {

class Database;

using SecretValues = QHash<QString, QString>;

/// The account's secrets that this device holds, and a few notes that go with them, sealed under the store's
/// key.
class SecretStore {
public:
    SecretStore(Database& database, QByteArray storeKey);

    const SecretValues& all() const { return _values; }
    QString get(const QString& name) const { return _values.value(name); }
    /// An empty value removes it.
    void set(const QString& name, const QString& value);

    /// Notes that the own other devices are being asked for a secret, and returns the id of that request.
    QString expect(const QString& name);
    /// Stores the answer to a request. False if no such request is open.
    bool receive(const QString& requestId, const QString& secret);

private:
    Database& _database;
    QByteArray _storeKey;
    SecretValues _values;
};

}  // namespace ostrel::matrix
