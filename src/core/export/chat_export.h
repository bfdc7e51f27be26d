#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "base/error.h"
#include "base/json.h"
#include "core/l10n/catalogue.h"
#include "matrix/forward.h"

namespace ostrel {

/// The kinds of file an exported chat is written as, in the order in which they are written.
enum class ExportFormat { html, json, markdown, csv };

inline constexpr ExportFormat kExportFormats[] = {ExportFormat::html, ExportFormat::json,
                                                  ExportFormat::markdown, ExportFormat::csv};

/// ".html", ".json", ".md" or ".csv".
QString exportExtension(ExportFormat format);

class ExportError : public Error {
public:
    using Error::Error;
};

/// One event as an export keeps it.
struct ExportMessage {
    QString id;
    QString senderId;
    QString senderName;
    /// Milliseconds since the epoch, by the server's clock.
    qint64 timestamp = 0;
    QString type;
    /// "m.sticker" for a sticker, else the content's "msgtype", else "m.text", also for state events.
    QString messageType;
    /// The one-line text of `exportBodyFor`.
    QString body;
    bool redacted = false;
    bool isOwn = false;
    /// A change of the room's state, such as a join: listed, and not counted among the messages.
    bool isStateChange = false;

    /// `senderName` is the sender's display name as the caller knows it, or empty for the user id.
    static ExportMessage fromEvent(const matrix::Event& event, const QString& senderName,
                                   const QString& ownUserId, Strings strings);

    Json toJson() const;

    bool operator==(const ExportMessage&) const = default;
};

/// What the inputs of `exportBodyFor` are; `filename` is absent when the content has none.
struct ExportBodyInput {
    QString type;
    QString messageType;
    QString body;
    QString caption;
    std::optional<QString> filename;
    bool redacted = false;
};

/// How many of `messages` are messages, not changes of the room's state.
qsizetype countMessages(const QList<ExportMessage>& messages);

/// The one-line text that stands for an event in every format.
QString exportBodyFor(const ExportBodyInput& input, Strings strings);

/// Line feeds become blanks, and white space at both ends goes.
QString oneLine(const QString& text);

QString htmlEscape(const QString& text);
QString csvEscape(const QString& value);

/// A room's name made safe as a file or folder name of its own on every platform, at most 80 UTF-16 units
/// long and never cut inside a character; "chat" when nothing is left.
QString exportFileName(const QString& roomName);
/// The subfolder of `folder` into which an export of all communication writes the room's files.
QString roomExportFolder(const QString& folder, const QString& roomName);

// The writers only build text. `messages` are newest first, as a timeline is read, and stay in that order;
// dates are local time, in the month names of `strings`; `now` is the time of writing.
QString buildChatHtml(const QList<ExportMessage>& messages, const QString& roomName, const QDateTime& now,
                      Strings strings);
QByteArray buildChatJson(const QDateTime& exportedAt, const QList<ExportMessage>& messages,
                         const QString& roomId, const QString& roomName);
QString buildChatMarkdown(const QList<ExportMessage>& messages, const QString& roomName, const QDateTime& now,
                          Strings strings);
QString buildChatCsv(const QList<ExportMessage>& messages);

/// The first free path among "<base><ext>", "<base> (1)<ext>" … "<base> (49)<ext>" in `folder`, else one
/// named after `now` in milliseconds.
QString freeExportPath(const QString& folder, const QString& base, const QString& extension,
                       const QDateTime& now);

/// What `writeExportFiles` writes, read from the caller's clock.
struct ExportRequest {
    QList<ExportFormat> formats;
    QList<ExportMessage> messages;
    QString roomId;
    QString roomName;
    QString folder;
    QDateTime now;
    Strings strings;
};

/// The bytes of each chosen format, in the order of `kExportFormats`.
using BuiltExport = std::vector<std::pair<ExportFormat, QByteArray>>;

/// Writes one file for each chosen format into the folder, which it creates if needed, and never replaces
/// a file. Returns the HTML file if HTML was chosen, else the first one written. Blocks: call it on a
/// worker. Throws `ExportError` for an empty choice and `FileError` for a file that cannot be written.
QString writeExportFiles(const ExportRequest& request);
/// The two halves of `writeExportFiles`. Building may run for several requests at once; writing picks free
/// names, so two writes into one folder must not overlap.
BuiltExport buildExportFiles(const ExportRequest& request);
QString writeBuiltExport(const ExportRequest& request, const BuiltExport& built);

}  // namespace ostrel
