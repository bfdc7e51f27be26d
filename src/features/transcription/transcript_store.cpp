/*
 * Keeps finished transcripts in a bounded list in memory and, for an account, mirrors that list as
 * one document in the account's database. A call on an account's store first awaits a load that
 * runs once and merges an old file, the stored document and the memory; after that, reads come
 * from memory and each change rewrites the document. When the database cannot be used, the same
 * calls go on in memory alone. One store is handed out per client, and forgetting an account cuts
 * its store off from saving before letting go of it.
 */
#include "features/transcription/transcript_store.h"

#include <QDir>
#include <QFile>

#include "base/files.h"
#include "base/json.h"
#include "base/worker.h"
#include "core/matrix/accounts.h"
#include "core/matrix/active_client.h"
#include "matrix/client.h"
#include "matrix/errors.h"
#include "matrix/store/documents.h"
#include "matrix/store/store.h"
#include "platform/standard_folders.h"

namespace ostrel {

namespace {

constexpr QLatin1String kDocument("transcripts");

using Entries = std::vector<MemoryTranscriptStore::Entry>;

// Writes the entries oldest first. No time is stored with them, so the order of the members is
// what tells load() which ones are newest.
QByteArray encode(const Entries& entries) {
    Json object = Json::object();
    for (const auto& [eventId, text] : entries) object.set(eventId, text);
    return object.serialize();
}

/// The members whose key and value are texts, in file order. Throws for a file that is no JSON.
Entries decode(const QByteArray& bytes) {
    Entries entries;
    const Json json = Json::parse(bytes);
    // Valid JSON of another shape, such as an array, counts as a readable file without entries and
    // does not throw.
    if (!json.view().isObject()) return entries;
    for (const auto& [key, value] : json.view().members())
        if (value.isString()) entries.emplace_back(key, value.toString());
    return entries;
}

}  // namespace

Task<std::optional<QString>> MemoryTranscriptStore::read(QString eventId) {
    co_return find(eventId);
}

Task<> MemoryTranscriptStore::write(QString eventId, QString text) {
    put(eventId, text);
    emit changed();
    co_return;
}

Task<int> MemoryTranscriptStore::count() {
    co_return size();
}

Task<> MemoryTranscriptStore::clear() {
    removeAll();
    emit changed();
    co_return;
}

std::optional<QString> MemoryTranscriptStore::find(const QString& eventId) const {
    const auto found = _index.constFind(eventId);
    return found == _index.cend() ? std::nullopt : std::optional((*found)->second);
}

// Makes the entry the newest, also when the id is known: the old node is erased and a new one
// appended. The index can hold list iterators because inserting or erasing other nodes leaves them
// valid. With 2000 entries, a new id makes 2001 and the front one goes; a known id drops to 1999
// first, so nothing is evicted.
void MemoryTranscriptStore::put(const QString& eventId, const QString& text) {
    if (const auto found = _index.find(eventId); found != _index.end()) {
        _entries.erase(*found);
        _index.erase(found);
    }
    _index.insert(eventId, _entries.insert(_entries.end(), {eventId, text}));
    while (_entries.size() > kCapacity) {
        // The index entry goes first, while the front node still holds its key.
        _index.remove(_entries.front().first);
        _entries.pop_front();
    }
}

void MemoryTranscriptStore::removeAll() {
    _entries.clear();
    _index.clear();
}

QString transcriptFileName(const std::optional<QString>& account) {
    return account ? u"ostrel_transcripts."_qs + *account + u".json"_qs : u"ostrel_transcripts.json"_qs;
}

// The account name is copied, so account() still answers after the client is gone.
FileTranscriptStore::FileTranscriptStore(matrix::Client& client, QString folder, Worker& files)
    : _client(&client), _account(client.name()), _folder(std::move(folder)), _files(files) {}

// The first caller starts the load and the task is kept, so later callers await the same one and
// the files and database are read once.
Task<> FileTranscriptStore::loaded() {
    if (!_loading) _loading = load();
    co_await Task<>(*_loading);
}

Task<> FileTranscriptStore::load() {
    struct Found {
        QString path;
        std::optional<Entries> entries;
        std::optional<QString> readError;
    };
    // A file of an earlier version: this account's own, and the one that all accounts once shared.
    const QString folder = _folder;
    const QString fileName = transcriptFileName(_account);
    // The job runs on the worker and gets copies of the strings, so it does not touch this
    // object's members. An empty folder returns neither entries nor an error, which ends the
    // migration further down.
    const Found old = co_await _files.run([=] {
        Found result;
        if (folder.isEmpty()) return result;
        const QDir dir(folder);
        const QString shared = dir.filePath(transcriptFileName(std::nullopt));
        if (QFile::exists(shared) && !QFile::remove(shared))
            qWarning().noquote() << "Ostrel: could not delete transcripts (" + shared + ")";
        result.path = dir.filePath(fileName);
        try {
            // A missing file leaves both optionals empty. An unreadable one sets readError and
            // still counts as found, so it is deleted too once the database has been written.
            if (QFile::exists(result.path)) result.entries = decode(readFile(result.path));
        } catch (const JsonError&) {
            result.readError = u"JsonError"_qs;
        } catch (const FileError&) {
            result.readError = u"FileError"_qs;
        }
        return result;
    });
    if (old.readError)
        qWarning().noquote() << "Ostrel: transcript cache unreadable, starting empty (" + *old.readError +
                                    ")";
    Entries stored;
    try {
        // The client can vanish while the worker runs. Throwing here takes the same path as a
        // failing database: memory only.
        if (!_client) throw matrix::StoreError(u"the account is gone"_qs);
        if (const auto document = co_await matrix::readDocument(_client->store(), kDocument))
            stored = decode(*document);
        // Set only after the read went through, also when there was no document yet. save() checks
        // it, so a document that could not be read is not overwritten.
        _isStored = true;
    } catch (const Error& error) {
        qWarning().noquote() << "Ostrel: no place to keep transcripts, memory only (" + error.message() + ")";
    }
    // What was written before the load finished is newer than what is stored, and that newer than a file.
    const std::list<MemoryTranscriptStore::Entry> early = _memory.entries();
    _memory.removeAll();
    // A later put wins in text and in position: a file with A and B and a document with A end as
    // B, A, with A's text from the document.
    for (const auto& [eventId, text] : old.entries.value_or(Entries{})) _memory.put(eventId, text);
    for (const auto& [eventId, text] : stored) _memory.put(eventId, text);
    for (const auto& [eventId, text] : early) _memory.put(eventId, text);
    if (!_isStored || !_client || (!old.entries && !old.readError)) co_return;
    // The file goes only once what it held is in the database; a crash before that reads it again.
    try {
        // Written here and not through save(), which swallows a failure: the file may be deleted
        // only if this write succeeded.
        co_await matrix::writeDocument(_client->store(), kDocument,
                                       encode({_memory.entries().begin(), _memory.entries().end()}));
    } catch (const Error& error) {
        qWarning().noquote() << "Ostrel: could not save transcripts (" + error.message() + ")";
        co_return;
    }
    co_await _files.run([path = old.path] {
        if (!QFile::remove(path))
            qWarning().noquote() << "Ostrel: could not delete transcripts (" + path + ")";
    });
}

Task<std::optional<QString>> FileTranscriptStore::read(QString eventId) {
    co_await loaded();
    co_return _memory.find(eventId);
}

Task<int> FileTranscriptStore::count() {
    co_await loaded();
    co_return _memory.size();
}

// Waiting for the load keeps the new text from being overlaid by older ones. The signal comes
// before the save, so listeners find the text in memory even if the database fails.
Task<> FileTranscriptStore::write(QString eventId, QString text) {
    co_await loaded();
    _memory.put(eventId, text);
    emit changed();
    co_await save();
}

Task<> FileTranscriptStore::clear() {
    co_await loaded();
    _memory.removeAll();
    emit changed();
    co_await save();
}

// Encodes the whole list at the time of the call. A failure is only logged; the entries stay in
// memory and go out with the next save.
Task<> FileTranscriptStore::save() {
    if (!_isStored || _abandoned || !_client) co_return;
    // The store's worker runs its jobs in the order given, so the last save holds the newest state.
    try {
        co_await matrix::writeDocument(_client->store(), kDocument,
                                       encode({_memory.entries().begin(), _memory.entries().end()}));
    } catch (const Error& error) {
        qWarning().noquote() << "Ostrel: could not save transcripts (" + error.message() + ")";
    }
}

TranscriptStores::TranscriptStores(AccountsController& accounts, ActiveClient& active,
                                   const StandardFolders& folders)
    : _active(active), _folders(folders), _files(std::make_unique<Worker>(u"transcripts"_qs)) {
    connect(&active, &ActiveClient::switched, this, &TranscriptStores::activeChanged);
    connect(&accounts, &AccountsController::slotForgotten, this, &TranscriptStores::deleteTranscriptsOf);
}

// Defined here because the header only declares Worker, and destroying the unique_ptr needs the
// complete type.
TranscriptStores::~TranscriptStores() = default;

std::shared_ptr<FileTranscriptStore> TranscriptStores::of(matrix::Client& client) {
    auto& store = _stores[&client];
    if (!store) store = std::make_shared<FileTranscriptStore>(client, _folders.applicationSupport, *_files);
    return store;
}

// Returns the same object as long as the active account stays the same, with or without one signed
// in. Callers can therefore compare pointers across an await to notice a switch.
std::shared_ptr<TranscriptStore> TranscriptStores::active() {
    try {
        return of(_active.client());
    } catch (const Error&) {
        // Nowhere to keep them encrypted: they stay for the run.
        if (!_withoutAccount) _withoutAccount = std::make_shared<MemoryTranscriptStore>();
        return _withoutAccount;
    }
}

matrix::Client* TranscriptStores::activeClient() const {
    try {
        return &_active.client();
    } catch (const Error&) {
        return nullptr;
    }
}

// The slot may be signed in to again under another user, who must not see this one's transcripts.
void TranscriptStores::deleteTranscriptsOf(const QString& account) {
    for (auto store = _stores.begin(); store != _stores.end();) {
        if (store.value()->account() == account) {
            // Others may still hold the store, so erasing it here does not end it; the flag keeps
            // a write still under way from saving again.
            store.value()->abandon();
            store = _stores.erase(store);
        } else {
            ++store;
        }
    }
    if (_folders.applicationSupport.isEmpty()) return;
    const QString path = QDir(_folders.applicationSupport).filePath(transcriptFileName(account));
    _files
        ->run([path] {
            if (QFile::exists(path) && !QFile::remove(path))
                qWarning().noquote() << "Ostrel: could not delete transcripts (" + path + ")";
        })
        .detach();
    emit activeChanged();
}

const Provider<TranscriptStores> transcriptStoresProvider([](ProviderScope& scope) {
    return std::make_unique<TranscriptStores>(scope.get(accountsProvider), scope.get(clientProvider),
                                              scope.get(standardFoldersProvider));
});

}  // namespace ostrel
