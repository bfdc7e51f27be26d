#pragma once

#include <optional>
#include <variant>

#include "base/clock.h"
#include "core/l10n/catalogue.h"
#include "core/media/media_player.h"
#include "features/chat/media/attachment_loader.h"

namespace ostrel {

class AccountsController;
class ActiveClient;
class ChatPrefsController;
class Launcher;
struct StandardFolders;

struct SaveSucceeded {
    QString path;
};

struct SaveFailed {
    QString message;  ///< Ready to be shown.
};

using SaveResult = std::variant<SaveSucceeded, SaveFailed>;

/// Bytes received so far, and the size that the message states. It is called only while something downloads,
/// and perhaps after its caller is gone, so it guards what it captures.
using AttachmentProgress = std::function<void(qint64 received, std::optional<qint64> total)>;

/// The one place where attachments become files: in the media cache for playing, in the open folder for other
/// programs, and in the download folder to keep. All of them can be read by their owner only.
///
/// The first two hold decrypted copies, one per attachment and account, so they are not kept for long: those
/// of an account go when it signs out, those of an earlier run at the start, and the others once they are a
/// day old. A file that another program holds open stays until the next time.
class AttachmentFiles : public QObject {
public:
    static constexpr Duration kKeptFor = 24h;
    static constexpr Duration kTidyInterval = 1h;

    struct Services {
        const AttachmentBytesLoader& loadBytes;
        /// Where an attachment that is not encrypted can be streamed from.
        std::function<Task<MediaSource>(QUrl mxc)> streamOf;
        /// The name of the account whose attachments these are.
        std::function<QString()> account;
        const StandardFolders& folders;
        Launcher& launcher;
        const ChatPrefsController& prefs;
        Clock& clock;
    };

    explicit AttachmentFiles(Services services) : _services(std::move(services)) {}

    /// Removes the copies of earlier runs now, those of each account that signs out, and old ones after
    /// syncs.
    void keepTidyFor(const AccountsController& accounts);
    /// Removes the copies that were written before `cutOff`, of every account.
    Task<> deleteCopiesWrittenBefore(QDateTime cutOff) const;
    /// Removes the copies older than `kKeptFor`; does nothing if that was done within `kTidyInterval`.
    void tidy();
    Task<> deleteCopiesOf(QString account) const;

    /// The path of the decrypted file, which is downloaded unless it is there.
    Task<QString> downloadAttachmentToCache(matrix::EventPtr event, AttachmentProgress onProgress = {});
    Task<MediaSource> playableMediaFor(matrix::EventPtr event, AttachmentProgress onProgress = {});
    Task<> loadAudioInto(MediaPlayer& player, matrix::EventPtr event);

    /// Hands the file to its default application. False when there is none, and for a program or a script,
    /// which is never started; the caller then saves it instead.
    Task<bool> openAttachment(matrix::EventPtr event, AttachmentProgress onProgress);

    std::optional<QString> configuredDownloadFolder() const;
    /// These two never fail and never replace a file. Without a usable `folder`, the system's is taken.
    Task<SaveResult> saveAttachment(matrix::EventPtr event, std::optional<QString> folder,
                                    AttachmentProgress onProgress, Strings strings);
    Task<SaveResult> saveBytes(QByteArray bytes, QString fileName, std::optional<QString> folder,
                               Strings strings);

    /// In a maps application, else on the web. False when neither opens.
    bool openLocation(double latitude, double longitude);

private:
    Task<QByteArray> download(matrix::EventPtr event, AttachmentProgress onProgress);
    Task<> ensureDownloaded(QString path, matrix::EventPtr event, AttachmentProgress onProgress);
    QString cachePathOf(const matrix::Event& event) const;
    QString openPathOf(const matrix::Event& event) const;
    QStringList foldersOf(const QString& account) const;

    Services _services;
    std::optional<Duration> _lastTidied;
};

extern const Provider<AttachmentFiles> attachmentFilesProvider;

}  // namespace ostrel
