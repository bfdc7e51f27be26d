#pragma once

#include <list>
#include <memory>
#include <optional>

#include <QHash>
#include <QObject>

#include "base/provider.h"
#include "base/task.h"

namespace ostrel {

class AccountsController;
class ActiveClient;
class Worker;
struct StandardFolders;

namespace matrix {
class Client;
}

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

/// "ostrel_transcripts.<account>.json", or "ostrel_transcripts.json" without an account.
QString transcriptFileName(const std::optional<QString>& account);

/// A store of one account that lives in memory and in its file: read once, on first use, and rewritten whole
/// on the worker after changes. Saves run one at a time, and each writes all that is there by then, so
/// changes that come while one runs share the next.
class FileTranscriptStore final : public TranscriptStore {
public:
    /// Without a folder the transcripts stay in memory for the run.
    FileTranscriptStore(std::optional<QString> account, QString folder, Worker& files);

    const std::optional<QString>& account() const { return _account; }

    Task<std::optional<QString>> read(QString eventId) override;
    Task<> write(QString eventId, QString text) override;
    Task<int> count() override;
    Task<> clear() override;

    /// Stops all saving, for an account that has been forgotten.
    void abandon() { _abandoned = true; }

private:
    Task<> load();
    Task<> loaded();
    void save();
    Detached saveAll();

    std::optional<QString> _account;
    QString _folder;
    Worker& _files;
    MemoryTranscriptStore _memory;
    std::optional<Task<>> _loading;
    /// Empty while the transcripts stay in memory only.
    QString _path;
    bool _abandoned = false;
    /// A change waits to be written; the save that runs writes it next.
    bool _dirty = false;
    bool _saving = false;
};

/// One store per client, and the one of the active account.
class TranscriptStores : public QObject {
    Q_OBJECT

public:
    TranscriptStores(AccountsController& accounts, ActiveClient& active, const StandardFolders& folders);
    ~TranscriptStores() override;

    /// Made on first use, with the client's account name.
    std::shared_ptr<FileTranscriptStore> of(const matrix::Client& client);
    /// The store of the active account; without one, a store without account.
    std::shared_ptr<TranscriptStore> active();
    /// Null while no account is active.
    matrix::Client* activeClient() const;
    /// Deletes the account's file; never fails.
    void deleteTranscriptsOf(const QString& account);

signals:
    /// The active account has changed, and with it `active()`.
    void activeChanged();

private:
    ActiveClient& _active;
    const StandardFolders& _folders;
    std::unique_ptr<Worker> _files;
    QHash<const matrix::Client*, std::shared_ptr<FileTranscriptStore>> _stores;
    std::shared_ptr<FileTranscriptStore> _withoutAccount;
};

extern const Provider<TranscriptStores> transcriptStoresProvider;

}  // namespace ostrel
