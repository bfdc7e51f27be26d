/*
 * Keeps named byte arrays in the `documents` table, one statement per call. The functions on a
 * `Database` run at once; their namesakes on a `Store` wrap them in a job for `transact` and
 * return its task.
 */
#include "matrix/store/documents.h"

#include "matrix/store/store.h"

namespace ostrel::matrix {

std::optional<QByteArray> readDocument(Database& database, const QString& name) {
    auto rows = database.query("SELECT content FROM documents WHERE name = ?", name);
    // A missing row gives none, which differs from a document stored without content.
    if (!rows.next()) return std::nullopt;
    return rows.bytes(0);
}

void writeDocument(Database& database, const QString& name, const QByteArray& content) {
    database.execute("INSERT OR REPLACE INTO documents VALUES (?, ?)", name, content);
}

void removeDocument(Database& database, const QString& name) {
    database.execute("DELETE FROM documents WHERE name = ?", name);
}

Task<std::optional<QByteArray>> readDocument(Store& store, QString name) {
    return store.transact([name](Database& database) { return readDocument(database, name); });
}

Task<> writeDocument(Store& store, QString name, QByteArray content) {
    // The job holds copies, as the parameters are gone once this function returns.
    return store.transact([name, content](Database& database) { writeDocument(database, name, content); });
}

Task<> removeDocument(Store& store, QString name) {
    return store.transact([name](Database& database) { removeDocument(database, name); });
}

}  // namespace ostrel::matrix
