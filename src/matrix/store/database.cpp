#include "matrix/store/database.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include <QFile>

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

constexpr qsizetype kDatabaseKeySize = 32;
/// SQLite's own threshold for copying the write-ahead log into the file: 1,000 of its usual pages of 4 KB.
constexpr qint64 kCheckpointBytes = 1000 * 4096;
constexpr auto kEncryptingSuffix = QLatin1StringView(".encrypting");
/// The size of an encrypted page in bytes, in the databases that this version writes and in those of earlier
/// ones.
constexpr int kPageSize = 16384;
constexpr int kEarlierPageSize = 4096;

/// Where SQLite's files begin; an encrypted one begins with its salt.
constexpr QByteArrayView kUnencryptedHeader("SQLite format 3\0", 16);

StoreError unreadable() {
    return StoreError(QStringLiteral("The local database is damaged, or was encrypted under another key."));
}

bool isUnencrypted(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(kUnencryptedHeader.size()) == kUnencryptedHeader;
}

/// SQLCipher takes a key as a blob literal without deriving it, as it would a passphrase, slowly.
QByteArray rawKeyLiteral(const QByteArray& key) {
    return "x'" + key.toHex() + "'";
}

/// SQLCipher's settings that differ from its defaults, for the schema `schema`; they are part of the format,
/// as the header that would tell them is encrypted too. Without an HMAC of each page, which doubled the time
/// to read a page and added half to the time to write one, each page is still encrypted under a fresh IV, so
/// a copy of the file reads as noise; only a change made to the file by someone else is no longer told apart
/// from other damage. Each page is encrypted on its own, and pages of 16 KB instead of SQLite's 4 KB take a
/// quarter less time to store a first sync of thousands of rooms; a small change writes a little more.
QByteArray cipherSettings(const char* schema, int pageSize) {
    const QByteArray pragma = QByteArray("PRAGMA ") + schema;
    return pragma + ".cipher_use_hmac = OFF; " + pragma +
           ".cipher_page_size = " + QByteArray::number(pageSize);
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

std::unique_ptr<Database> Database::open(const QString& path, const QByteArray& key) {
    if (key.size() != kDatabaseKeySize)
        throw StoreError(QStringLiteral("The local database's key is missing."));
    constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (isUnencrypted(path)) encryptInPlace(path, {}, key);
    std::unique_ptr<Database> database = tryConnect(path, kFlags, key, kPageSize);
    if (!database && tryConnect(path, SQLITE_OPEN_READWRITE, key, kEarlierPageSize)) {
        encryptInPlace(path, key, key, kEarlierPageSize);
        database = tryConnect(path, kFlags, key, kPageSize);
    }
    if (!database) throw unreadable();
    return configure(std::move(database));
}

std::unique_ptr<Database> Database::openUnencrypted(const QString& path) {
    return configure(connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, {}));
}

void Database::deleteFiles(const QString& path) {
    for (const QString& file : {path, path + kEncryptingSuffix}) {
        for (const auto* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(file + QLatin1StringView(suffix));
    }
}

std::unique_ptr<Database> Database::tryConnect(const QString& path, int flags, const QByteArray& key,
                                               int pageSize) {
    // SQLite counts the memory of all connections under one lock, which readers side by side would take in
    // turns for every allocation. Possible only before its first use.
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    Q_UNUSED(configured);
    sqlite3* connection = nullptr;
    const int result =
        sqlite3_open_v2(qUtf8Printable(path), &connection, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<Database> database(new Database(connection, key));
    check(result);
    // A briefly locked database is waited for, also while the key is tried.
    database->run("PRAGMA busy_timeout = 5000");
    if (key.isEmpty()) return database;
    database->run(("PRAGMA key = \"" + rawKeyLiteral(key) + "\"").constData());
    database->run(cipherSettings("main", pageSize).constData());
    // SQLCipher reads the file only now, and a wrong key or format shows as a file that is no database.
    const int read =
        sqlite3_exec(connection, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (read == SQLITE_NOTADB) return nullptr;
    check(read);
    return database;
}

std::unique_ptr<Database> Database::connect(const QString& path, int flags, const QByteArray& key) {
    std::unique_ptr<Database> database = tryConnect(path, flags, key, kPageSize);
    if (!database) throw unreadable();
    return database;
}

std::unique_ptr<Database> Database::configure(std::unique_ptr<Database> database) {
    // A commit must survive a power cut too: what it records may already have left the device.
    database->run(R"(
        PRAGMA journal_mode = WAL;
        PRAGMA synchronous = FULL;
        PRAGMA foreign_keys = ON;
        PRAGMA secure_delete = FAST;
        CREATE TABLE IF NOT EXISTS schema_versions (component TEXT PRIMARY KEY, version INTEGER NOT NULL);
    )");
    return database;
}

void Database::encryptInPlace(const QString& path, const QByteArray& oldKey, const QByteArray& key,
                              int oldPageSize) {
    const QString encrypted = path + kEncryptingSuffix;
    deleteFiles(encrypted);
    {
        // An attached file is opened with the flags of the connection.
        const auto old = tryConnect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, oldKey, oldPageSize);
        if (!old) throw StoreError(QStringLiteral("The local database is damaged."));
        // Moves what the write-ahead log holds into the file, which then is the whole database: so the log
        // cannot outlive it beside the encrypted file that replaces it.
        old->run("PRAGMA journal_mode = DELETE");
        old->execute("ATTACH DATABASE ? AS encrypted KEY ?", encrypted, rawKeyLiteral(key));
        old->run(cipherSettings("encrypted", kPageSize).constData());
        old->run("SELECT sqlcipher_export('encrypted'); DETACH DATABASE encrypted;");
    }
    std::error_code failure;
    std::filesystem::rename(std::filesystem::path(encrypted.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), failure);
    if (failure) {
        throw StoreError(QStringLiteral("The local database could not be encrypted: ") +
                         QString::fromStdString(failure.message()));
    }
}

std::unique_ptr<Database> Database::openReader() const {
    const char* file = sqlite3_db_filename(_connection, "main");
    if (!file || !*file) return nullptr;
    auto reader = connect(QString::fromUtf8(file), SQLITE_OPEN_READONLY, _key);
    // A pass reads each page about once. A full cache would only scatter its pages among what the pass
    // reads, and what it read stays in memory: the freed pages then could not go back to the system.
    reader->run("PRAGMA cache_size = -256;");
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

void Database::deferCheckpoints() {
    run("PRAGMA wal_autocheckpoint = 0");
    auto rows = query("PRAGMA page_size");
    const qint64 pageSize = rows.next() ? rows.integer(0) : 0;
    _checkpointPages = int(kCheckpointBytes / std::max(pageSize, qint64{512}));
    // Replaces the hook through which SQLite would have copied the log itself.
    sqlite3_wal_hook(
        _connection,
        [](void* database, sqlite3*, const char*, int pages) {
            static_cast<Database*>(database)->_logPages = pages;
            return SQLITE_OK;
        },
        this);
}

bool Database::isCheckpointDue() const {
    return _logPages >= _checkpointPages;
}

void Database::checkpoint() {
    // Passive: a reader that still needs part of the log keeps it, and the next checkpoint copies the rest.
    // One that fails, as when the disk is full, changes nothing and is tried again after the next commit.
    if (sqlite3_wal_checkpoint_v2(_connection, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) ==
        SQLITE_OK) {
        _logPages = 0;
    }
}

void Database::releaseCache() {
    sqlite3_db_release_memory(_connection);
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
