#pragma once

#include <list>
#include <memory>
#include <optional>

#include <QHash>
#include <QObject>
#include <QPointer>

#include "base/provider.h"
#include "base/task.h"
#include "matrix/forward.h"

namespace ostrel {

class AccountsController;
class ActiveClient;
class Worker;
struct StandardFolders;

/// Finished transcripts by the event id of their voice message.
class TranscriptStore : public QObject {
    Q_OBJECT

public:
    virtual Task<std::optional<QString>> read(QString eventId) = 0;
    /// Stores the text as the newest entry.
    virtual Task<> write(QString eventId, QString text) = 0;
    virtual Task<int> count() = 0;
    virtual Task<> clear() = 0;

signals:
    /// After every write and clear.
    void changed();
};

/// The newest 2000 transcripts in memory, oldest first.
class MemoryTranscriptStore final : public TranscriptStore {
public:
    static constexpr int kCapacity = 2000;

    using Entry = std::pair<QString, QString>;

    Task<std::optional<QString>> read(QString eventId) override;
    Task<> write(QString eventId, QString text) override;
    Task<int> count() override;
    Task<> clear() override;

    std::optional<QString> find(const QString& eventId) const;
    void put(const QString& eventId, const QString& text);
    void removeAll();
    int size() const { return static_cast<int>(_entries.size()); }
    /// Oldest first.
    const std::list<Entry>& entries() const { return _entries; }

private:
    std::list<Entry> _entries;
    QHash<QString, std::list<Entry>::iterator> _index;
};

/// "ostrel_transcripts.<account>.json": where transcripts lay, unencrypted, before they moved into the
/// account's database; or "ostrel_transcripts.json", of a version that kept one file for all accounts.
QString transcriptFileName(const std::optional<QString>& account);

/// The store of one account: in memory, and as a document of the account's encrypted database, read once,
/// on first use, and rewritten whole after each change. The first load moves a transcript file of an
/// earlier version into the database, and deletes it only once they are there.
class FileTranscriptStore final : public TranscriptStore {
public:
    /// `folder` is where an earlier version kept its files; the transcripts stay in memory once the
    /// client is gone or its database fails.
    FileTranscriptStore(matrix::Client& client, QString folder, Worker& files);

    const QString& account() const { return _account; }

    Task<std::optional<QString>> read(QString eventId) override;
    Task<> write(QString eventId, QString text) override;
    Task<int> count() override;
    Task<> clear() override;

    /// Stops all saving, for an account that has been forgotten.
    void abandon() { _abandoned = true; }

private:
    Task<> load();
    Task<> loaded();
    Task<> save();

    QPointer<matrix::Client> _client;
    QString _account;
    QString _folder;
    Worker& _files;
    MemoryTranscriptStore _memory;
    std::optional<Task<>> _loading;
    /// False while the transcripts stay in memory only.
    bool _isStored = false;
    bool _abandoned = false;
};

/// One store per client, and the one of the active account.
class TranscriptStores : public QObject {
    Q_OBJECT

public:
    TranscriptStores(AccountsController& accounts, ActiveClient& active, const StandardFolders& folders);
    ~TranscriptStores() override;

    /// Made on first use, with the client's account name.
    std::shared_ptr<FileTranscriptStore> of(matrix::Client& client);
    /// The store of the active account; without one, a store in memory.
    std::shared_ptr<TranscriptStore> active();
    /// Null while no account is active.
    matrix::Client* activeClient() const;
    /// Drops the account's store and deletes a file of an earlier version that it left; never fails. The
    /// transcripts in its database go with the database.
    void deleteTranscriptsOf(const QString& account);

signals:
    /// The active account has changed, and with it `active()`.
    void activeChanged();

private:
    ActiveClient& _active;
    const StandardFolders& _folders;
    std::unique_ptr<Worker> _files;
    QHash<const matrix::Client*, std::shared_ptr<FileTranscriptStore>> _stores;
    std::shared_ptr<MemoryTranscriptStore> _withoutAccount;
};

extern const Provider<TranscriptStores> transcriptStoresProvider;

}  // namespace ostrel
