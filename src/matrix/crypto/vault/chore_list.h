#pragma once

#include <QList>
#include <QString>

#include "matrix/ids.h"

namespace ostrel::matrix {

class Database;

/// One thing that a sync has brought up and that only the network can settle.
struct Chore {
    enum class Kind {
        /// No Olm session read a message from `user`'s device with the Curve25519 key `subject`.
        repairSession,
        /// The request with the id `subject` has been answered, and the other devices may stop answering.
        withdrawKeyRequest,
        withdrawSecretRequest,
    };

    qint64 number = 0;
    Kind kind = Kind::repairSession;
    UserId user;
    QString subject;
};

/// The chores that syncs have brought up, kept in the transaction of their sync's token until they are
/// settled: a stop or a crash before that leaves them to the next run.
class ChoreList {
public:
    explicit ChoreList(Database& database) : _database(database) {}

    void add(Chore::Kind kind, const UserId& user, const QString& subject);
    /// Oldest first.
    QList<Chore> pending() const;
    void settle(qint64 number);

private:
    Database& _database;
};

}  // namespace ostrel::matrix
