/*
 * Keeps chores as rows of a table: `add` writes one, `pending` reads them back by number, and
 * `settle` deletes one by that number.
 */
#include "matrix/crypto/vault/chore_list.h"

#include "matrix/store/database.h"

namespace ostrel::matrix {

void ChoreList::add(Chore::Kind kind, const UserId& user, const QString& subject) {
    // A sync may bring the same one twice, such as several messages of one broken session.
    _database.execute(R"(INSERT INTO crypto_chores (kind, user_id, subject) VALUES (?, ?, ?)
                         ON CONFLICT DO NOTHING)",
                      qint64(kind), user, subject);
}

QList<Chore> ChoreList::pending() const {
    QList<Chore> chores;
    for (auto rows =
             _database.query("SELECT number, kind, user_id, subject FROM crypto_chores ORDER BY number");
         rows.next();) {
        const qint64 kind = rows.integer(1);
        // Kinds are stored as numbers, so a new one belongs at the end of the enum and has to
        // become the upper bound here. Otherwise its rows are skipped and stay in the table.
        if (kind < qint64(Chore::Kind::repairSession) || kind > qint64(Chore::Kind::withdrawSecretRequest))
            continue;
        chores.append({rows.integer(0), Chore::Kind(kind), UserId(rows.text(2)), rows.text(3)});
    }
    return chores;
}

void ChoreList::settle(qint64 number) {
    _database.execute("DELETE FROM crypto_chores WHERE number = ?", number);
}

}  // namespace ostrel::matrix
