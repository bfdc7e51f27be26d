#pragma once

#include <concepts>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <QByteArray>
#include <QString>

#include "base/json.h"
#include "matrix/ids.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ostrel::matrix {

/// The rows of one running query. Columns count from 0.
class Rows {
public:
    Rows(Rows&& other) noexcept;
    Rows& operator=(Rows&&) = delete;
    ~Rows();

    /// Moves to the next row, the first one at first; false at the end.
    bool next();

    bool isNull(int column) const;
    qint64 integer(int column) const;
    QString text(int column) const;
    QByteArray bytes(int column) const;
    /// Null when the column holds no JSON.
    Json json(int column) const;

private:
    friend class Database;

    Rows(sqlite3_stmt* statement, bool* busy) : _statement(statement), _busy(busy) {}

    void bind(int index, std::nullopt_t);
    void bind(int index, qint64 value);
    void bind(int index, std::string_view text);
    void bind(int index, const char* text) { bind(index, std::string_view(text)); }
    void bind(int index, const std::string& text) { bind(index, std::string_view(text)); }
    void bind(int index, QLatin1StringView text) { bind(index, QString(text)); }
    void bind(int index, const QString& text);
    void bind(int index, const QByteArray& blob);
    void bind(int index, JsonView json);
    void bind(int index, const Json& json) { bind(index, json.view()); }
    template <char Sigil>
    void bind(int index, const Id<Sigil>& id) {
        bind(index, id.toString());
    }
    template <typename T>
    void bind(int index, const std::optional<T>& value) {
        value ? bind(index, *value) : bind(index, std::nullopt);
    }

    sqlite3_stmt* _statement;
    /// The cache's mark that the statement is in use; null for a statement that these rows own.
    bool* _busy;
};

/// One SQLite connection, for one thread. SQL is always a literal and values are always bound: integers,
/// texts (`QString`, `std::string_view`, ids), blobs (`QByteArray`), `Json`, and optionals of those.
/// Statements are prepared once. Every failure is a `StoreError`.
///
/// The file and its journals are encrypted page by page (SQLCipher), so that a copy of them reads as noise
/// without the key.
///
///     for (auto rows = database.query("SELECT name FROM pets WHERE owner = ?", owner); rows.next();)
///         names << rows.text(0);
class Database {
public:
    /// SQL known at compile time.
    struct Sql {
        consteval Sql(const char* text) : text(text) {}
        const char* text;
    };

    /// Opens or creates the database at `path`, encrypted under `key` (32 random bytes). A database that an
    /// earlier version left unencrypted, or encrypted in its smaller pages, is encrypted first, into a file
    /// beside it that replaces it only once complete: a crash meanwhile leaves the old one, which the next
    /// open encrypts again. A key that is not the file's fails, and changes nothing.
    static std::unique_ptr<Database> open(const QString& path, const QByteArray& key);
    /// SQLite as it comes, without encryption: the floor against which the store's cost is measured.
    static std::unique_ptr<Database> openUnencrypted(const QString& path);
    /// Deletes a database that is not open, with its journals and what an interrupted encryption left.
    static void deleteFiles(const QString& path);
    ~Database();

    /// A second connection to the same file that only reads, and so can read on another thread beside this
    /// one. Null for a database that lies in memory only. It is meant for one pass over the file, so it keeps
    /// only a small cache of pages.
    std::unique_ptr<Database> openReader() const;

    template <typename... Values>
    [[nodiscard]] Rows query(Sql sql, const Values&... values) {
        Rows rows = prepare(sql);
        [[maybe_unused]] int index = 0;
        (rows.bind(++index, values), ...);
        return rows;
    }

    /// Runs a statement that yields no rows, and returns how many it changed.
    template <typename... Values>
    int execute(Sql sql, const Values&... values) {
        query(sql, values...).next();
        return changes();
    }

    qint64 lastInsertId() const;

    /// Brings the tables of `component` up to date: step n leads from version n to n + 1, and may hold
    /// several statements. Released steps never change. Fails for tables of a newer version than the steps
    /// reach.
    void migrate(std::string_view component, std::initializer_list<Sql> steps);
    /// Empties every table of every component, leaving nothing readable in the file. Not within a
    /// transaction.
    void wipe();

    /// From now on a commit that makes the write-ahead log long leaves the copying of the log into the file
    /// to `checkpoint`, so that whoever waits for the commit does not wait for the copy as well.
    void deferCheckpoints();
    /// Whether the log has grown long enough since the last checkpoint for another to be worth its cost.
    bool isCheckpointDue() const;
    /// Copies the log into the file, as far as no reader still needs it. A failure is left for the next
    /// one. Not within a transaction.
    void checkpoint();
    /// Hands the cached pages back, after a pass that read each page about once and will not soon read them
    /// again.
    void releaseCache();

private:
    friend class Transaction;

    struct Prepared {
        sqlite3_stmt* statement = nullptr;
        bool busy = false;
    };

    Database(sqlite3* connection, QByteArray key) : _connection(connection), _key(std::move(key)) {}

    /// Opens one connection, and with a key proves that it is the file's. `flags` are SQLite's.
    static std::unique_ptr<Database> connect(const QString& path, int flags, const QByteArray& key);
    /// The same, null where the key, or the size of the encrypted pages, is not the file's.
    static std::unique_ptr<Database> tryConnect(const QString& path, int flags, const QByteArray& key,
                                                int pageSize);
    static std::unique_ptr<Database> configure(std::unique_ptr<Database> database);
    /// Encrypts the database at `path`, unencrypted when `oldKey` is empty, under `key` in pages of the
    /// current size.
    static void encryptInPlace(const QString& path, const QByteArray& oldKey, const QByteArray& key,
                               int oldPageSize = 0);

    Rows prepare(Sql sql);
    void run(const char* script);
    int changes() const;

    sqlite3* _connection;
    /// Empty for a database without encryption.
    QByteArray _key;
    int _openTransactions = 0;
    /// Pages in the write-ahead log after the last commit, while checkpoints are deferred.
    int _logPages = 0;
    /// So many pages in the log make a checkpoint due.
    int _checkpointPages = std::numeric_limits<int>::max();
    std::unordered_map<const char*, Prepared> _prepared;
};

/// Rolls back unless committed. Transactions nest.
class Transaction {
public:
    explicit Transaction(Database& database);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void commit();

private:
    Database& _database;
    bool _open = true;
};

}  // namespace ostrel::matrix
