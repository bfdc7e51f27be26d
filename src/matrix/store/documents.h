#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "base/task.h"

namespace ostrel::matrix {

class Database;
class Store;

/// Documents that the application keeps beside the protocol's data, by name: what it learned of the
/// user's writing, the transcripts of voice messages. They lie in the account's database, so they are
/// encrypted with it, leave with it when the account is forgotten, and are emptied with it at a sign-out.
std::optional<QByteArray> readDocument(Database& database, const QString& name);
void writeDocument(Database& database, const QString& name, const QByteArray& content);
void removeDocument(Database& database, const QString& name);

/// The same, as jobs of the store's worker.
Task<std::optional<QByteArray>> readDocument(Store& store, QString name);
Task<> writeDocument(Store& store, QString name, QByteArray content);
Task<> removeDocument(Store& store, QString name);

}  // namespace ostrel::matrix
