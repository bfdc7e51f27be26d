#include "matrix/store/database.h"

#include <sqlite3.h>

#include <utility>

#include "matrix/errors.h"

namespace ostrel::matrix {

namespace {

void check(int result) {
    if (result == SQLITE_OK) return;
    throw StoreError(QStringLiteral("The local database failed: ") +
                     QString::fromUtf8(sqlite3_errstr(result)));
}

/// SQLite binds a null pointer as NULL, which an empty text or blob is not.
const char* nonNull(const char* data) {
    return data ? data : "";
}

QByteArrayView columnBytes(sqlite3_stmt* statement, int column) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
    return {data, sqlite3_column_bytes(statement, column)};
}

}  // namespace

Rows::Rows(Rows&& other) noexcept
    : _statement(std::exchange(other._statement, nullptr)), _busy(other._busy) {}

Rows::~Rows() {
    if (!_statement) return;
    if (_busy) {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
        *_busy = false;
    } else {
        sqlite3_finalize(_statement);
    }
}

bool Rows::next() {
    const int result = sqlite3_step(_statement);
    if (result != SQLITE_ROW && result != SQLITE_DONE) check(result);
    return result == SQLITE_ROW;
}

bool Rows::isNull(int column) const {
    return sqlite3_column_type(_statement, column) == SQLITE_NULL;
}

qint64 Rows::integer(int column) const {
    return sqlite3_column_int64(_statement, column);
}

QString Rows::text(int column) const {
    return QString::fromUtf8(columnBytes(_statement, column));
}

QByteArray Rows::bytes(int column) const {
    return columnBytes(_statement, column).toByteArray();
}

Json Rows::json(int column) const {
    // What was parsed within the usual limit may have been stored inside a wrapper.
    return Json::tryParse(columnBytes(_statement, column), 2 * Json::kDefaultMaxDepth).value_or(Json());
}

void Rows::bind(int index, std::nullopt_t) {
    check(sqlite3_bind_null(_statement, index));
}

void Rows::bind(int index, qint64 value) {
    check(sqlite3_bind_int64(_statement, index, value));
}

void Rows::bind(int index, std::string_view text) {
    check(sqlite3_bind_text64(_statement, index, nonNull(text.data()), text.size(), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
}

void Rows::bind(int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    bind(index, std::string_view(utf8.constData(), utf8.size()));
}

void Rows::bind(int index, const QByteArray& blob) {
    check(sqlite3_bind_blob64(_statement, index, nonNull(blob.constData()), blob.size(), SQLITE_TRANSIENT));
}

void Rows::bind(int index, JsonView json) {
    const QByteArray utf8 = json.serialize();
    bind(index, std::string_view(utf8.constData(), utf8.size()));
}

std::unique_ptr<Database> Database::open(const QString& path) {
    // SQLite counts the memory of all connections under one lock, which readers side by side would take in
    // turns for every allocation. Possible only before its first use.
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    Q_UNUSED(configured);
    sqlite3* connection = nullptr;
    const int result =
        sqlite3_open_v2(qUtf8Printable(path), &connection,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<Database> database(new Database(connection));
    check(result);
    // A commit must survive a power cut too: what it records may already have left the device.
    database->run(R"(
        PRAGMA busy_timeout = 5000;
        PRAGMA journal_mode = WAL;
        PRAGMA synchronous = FULL;
        PRAGMA foreign_keys = ON;
        PRAGMA secure_delete = FAST;
        CREATE TABLE IF NOT EXISTS schema_versions (component TEXT PRIMARY KEY, version INTEGER NOT NULL);
    )");
    return database;
}

std::unique_ptr<Database> Database::openReader() const {
    const char* file = sqlite3_db_filename(_connection, "main");
    if (!file || !*file) return nullptr;
    sqlite3* connection = nullptr;
    const int result =
        sqlite3_open_v2(file, &connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<Database> reader(new Database(connection));
    check(result);
    // A pass reads each page about once. A full cache would only scatter its pages among what the pass
    // reads, and what it read stays in memory: the freed pages then could not go back to the system.
    reader->run("PRAGMA busy_timeout = 5000; PRAGMA cache_size = -256;");
    return reader;
}

Database::~Database() {
    for (const auto& [sql, prepared] : _prepared) sqlite3_finalize(prepared.statement);
    sqlite3_close_v2(_connection);
}

qint64 Database::lastInsertId() const {
    return sqlite3_last_insert_rowid(_connection);
}

void Database::migrate(std::string_view component, std::initializer_list<Sql> steps) {
    Transaction transaction(*this);
    qint64 version = 0;
    if (auto rows = query("SELECT version FROM schema_versions WHERE component = ?", component);
        rows.next()) {
        version = rows.integer(0);
    }
    const qint64 latest = std::ssize(steps);
    if (version < 0 || version > latest) {
        throw StoreError(
            QStringLiteral("The local database was written by a newer version of this program."));
    }
    if (version == latest) return transaction.commit();

    for (const Sql* step = steps.begin() + version; step != steps.end(); ++step) run(step->text);
    execute("INSERT OR REPLACE INTO schema_versions VALUES (?, ?)", component, latest);
    transaction.commit();
}

void Database::wipe() {
    std::string script;
    for (auto rows = query(R"(SELECT format('DELETE FROM "%w";', name) FROM sqlite_schema
                              WHERE type = 'table' AND name <> 'schema_versions')");
         rows.next();) {
        script += rows.text(0).toStdString();
    }
    Transaction transaction(*this);
    run("PRAGMA defer_foreign_keys = ON");
    run(script.c_str());
    transaction.commit();
    run("VACUUM; PRAGMA wal_checkpoint(TRUNCATE);");
}

Rows Database::prepare(Sql sql) {
    // After some failures SQLite rolls back by itself. Whoever carries on must not write outside the
    // transaction.
    if (_openTransactions > 0 && sqlite3_get_autocommit(_connection)) check(SQLITE_ABORT_ROLLBACK);

    Prepared& cached = _prepared[sql.text];
    if (cached.busy) {
        sqlite3_stmt* second = nullptr;
        check(sqlite3_prepare_v2(_connection, sql.text, -1, &second, nullptr));
        return Rows(second, nullptr);
    }
    if (!cached.statement) {
        check(sqlite3_prepare_v3(_connection, sql.text, -1, SQLITE_PREPARE_PERSISTENT, &cached.statement,
                                 nullptr));
    }
    cached.busy = true;
    return Rows(cached.statement, &cached.busy);
}

void Database::run(const char* script) {
    check(sqlite3_exec(_connection, script, nullptr, nullptr, nullptr));
}

int Database::changes() const {
    return sqlite3_changes(_connection);
}

Transaction::Transaction(Database& database) : _database(database) {
    _database.execute("SAVEPOINT work");
    ++_database._openTransactions;
}

Transaction::~Transaction() {
    if (!_open) return;
    const bool isOutermost = --_database._openTransactions == 0;
    // Fails only when SQLite has rolled back already.
    sqlite3_exec(_database._connection, isOutermost ? "ROLLBACK" : "ROLLBACK TO work; RELEASE work", nullptr,
                 nullptr, nullptr);
}

void Transaction::commit() {
    _database.execute("RELEASE work");
    _open = false;
    --_database._openTransactions;
}

}  // namespace ostrel::matrix
