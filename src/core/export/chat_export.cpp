/*
 * Turns a room's messages into export files in HTML, JSON, Markdown and CSV and writes them to a
 * folder. ExportMessage::fromEvent() first reduces a Matrix event to plain fields, with
 * exportBodyFor() choosing the text a reader sees. buildExportFiles() then renders the requested
 * formats in memory on parallel threads, and writeBuiltExport() stores the results one after
 * another under names that are still free. The builders run at the same time and share no mutable
 * state: each has its own output and, where it needs local times, its own LocalTimes.
 */
#include "core/export/chat_export.h"

#include <algorithm>
#include <array>
#include <future>
#include <optional>
#include <vector>

#include <QDir>
#include <QFile>

#include "base/file_names.h"
#include "base/files.h"
#include "base/indented_json_writer.h"
#include "base/local_times.h"
#include "base/text.h"
#include "core/export/export_strings.h"
#include "core/matrix/message_content.h"
#include "matrix/event.h"

namespace ostrel {
namespace {

constexpr qsizetype kMaxNameLength = 80;
/// The plain name and " (1)" to " (49)".
constexpr int kNumberedNames = 50;
/// About what a message takes in a file, so that a long chat's text grows in few steps.
constexpr qsizetype kLineEstimate = 128;
const QString kMiddleDot = QStringLiteral(" \u00b7 ");

/// The label, and the caption after a middle dot when there is one: "Audio message · <caption>",
/// "Sprachnachricht · <caption>".
QString withCaption(const QString& label, const QString& caption) {
    const QString line = oneLine(caption);
    return line.isEmpty() ? label : label + kMiddleDot + line;
}

QString messageTypeOf(const matrix::Event& event) {
    if (event.type == u"m.sticker") return QStringLiteral("m.sticker");
    return event.content["msgtype"].toString(QStringLiteral("m.text"));
}

/// A number of at least `width` digits. Writing digits is what a line costs most when the locale is asked
/// for them; the patterns of an export have no letters but the day's month, and German and English write
/// plain digits.
void appendNumber(QString& out, int value, int width) {
    // Ten slots hold the largest int, 2147483647. The digits come out lowest first and are written
    // back from the end, and the do-while gives zero its one digit. With width 2, 7 becomes 07
    // while 305 stays 305, since width pads but does not cut. The value must not be negative.
    std::array<char16_t, 10> digits{};
    int count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int pad = count; pad < width; ++pad) out += u'0';
    while (count > 0) out += QChar(digits[--count]);
}

/// "HH:mm".
void appendClock(QString& out, const QDateTime& time) {
    const QTime clock = time.time();
    appendNumber(out, clock.hour(), 2);
    out += u':';
    appendNumber(out, clock.minute(), 2);
}

/// "yyyy-MM-ddTHH:mm:ss.zzz".
void appendLocalIso(QString& out, const QDateTime& time) {
    // The result is local time without an offset, so a reader cannot tell the zone from it. Fixed
    // widths turn 45 milliseconds into 045.
    const QDate date = time.date();
    appendNumber(out, date.year(), 4);
    out += u'-';
    appendNumber(out, date.month(), 2);
    out += u'-';
    appendNumber(out, date.day(), 2);
    out += u'T';
    appendClock(out, time);
    out += u':';
    appendNumber(out, time.time().second(), 2);
    out += u'.';
    appendNumber(out, time.time().msec(), 3);
}

void appendHtmlEscaped(QString& out, QStringView text) {
    // Marks where the text not yet copied begins, so that stretches without special characters are
    // appended in one piece. For a<b the loop stops at index 1, writes "a" and "&lt;" and sets
    // plain to 2; the line after the loop adds "b".
    qsizetype plain = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QLatin1String entity;
        switch (text[i].unicode()) {
            case u'&': entity = QLatin1String("&amp;"); break;
            case u'<': entity = QLatin1String("&lt;"); break;
            case u'>': entity = QLatin1String("&gt;"); break;
            case u'"': entity = QLatin1String("&quot;"); break;
            case u'\'': entity = QLatin1String("&#39;"); break;
            default: continue;
        }
        out += text.sliced(plain, i - plain);
        out += entity;
        plain = i + 1;
    }
    out += text.sliced(plain);
}

void appendCsvField(QString& out, const QString& value) {
    // A field without comma, quote or line break goes out bare. Otherwise it is wrapped in quotes
    // and its own quotes are doubled: a"b becomes "a""b". A line break inside the quotes does not
    // end the row.
    if (!value.contains(u',') && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r')) {
        out += value;
        return;
    }
    out += u'"';
    for (const QChar c : value) {
        if (c == u'"') out += u'"';
        out += c;
    }
    out += u'"';
}

// The patterns are "HH:mm", "d MMM y" and "d MMM y HH:mm", with the full year written "yyyy": Qt 6.4 reads a
// lone "y" as a letter.
QString formatted(const QDateTime& time, Strings strings, const QString& pattern) {
    return strings.locale().toString(time, pattern);
}

QString countLine(qsizetype count, const QDateTime& now, Strings strings) {
    return QString::number(count) + QStringLiteral(" messages \u00b7 exported ") +
           formatted(now, strings, QStringLiteral("d MMM yyyy HH:mm"));
}

// The page carries its own styles and needs no other file. The class names must match those that
// buildChatHtml() writes.
const char* const kHtmlStyle[] = {
    "<style>",
    ("body{background:#141b2d;color:#e7ebf4;font-family:system-ui,sans-serif;max-width:760px;margin:0 "
     "auto;padding:24px 16px;}"),
    "h1{font-size:22px;margin:0 0 4px;}",
    ".count{color:#93a1c0;font-size:13px;margin-bottom:20px;}",
    ".date{color:#93a1c0;text-align:center;margin:20px 0 8px;font-size:13px;}",
    ".msg{padding:6px 10px;border-radius:10px;margin:2px 0;}",
    ".msg.own{background:#1e2942;}",
    ".msg:not(.own){background:#1a2337;}",
    ".time{color:#8ab4ff;font-size:12px;margin-right:8px;}",
    ".sender{color:#8ab4ff;font-weight:600;margin-right:8px;}",
    "</style>",
};

void writeWhole(const QString& path, const QByteArray& content) {
    QFile file(path);
    // NewOnly: the path was free when it was chosen, and a file that appeared since is not ours to replace.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw FileError(
            QStringLiteral("Cannot create %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    // write() may leave data in QFile's buffer; flush() pushes it out here, so that a full disk is
    // reported as FileError instead of being lost when the destructor closes the file. A failed
    // write returns -1, which also differs from the size.
    if (file.write(content) != content.size() || !file.flush())
        throw FileError(
            QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

/// The members of a message's JSON object, in their order.
template <typename Visit>
void visitJsonMembers(const ExportMessage& message, Visit visit) {
    // ExportMessage::toJson() and buildChatJson() both walk this list, so a member added here
    // appears in both. isStateChange is not among them.
    visit("id", message.id);
    visit("senderId", message.senderId);
    visit("senderName", message.senderName);
    visit("timestamp", message.timestamp);
    visit("type", message.type);
    visit("messageType", message.messageType);
    visit("body", message.body);
    visit("redacted", message.redacted);
    visit("isOwn", message.isOwn);
}

QByteArray buildFile(ExportFormat format, const ExportRequest& request, const QDateTime& exportedAt) {
    switch (format) {
        case ExportFormat::html:
            return buildChatHtml(request.messages, request.roomName, request.now, request.strings).toUtf8();
        case ExportFormat::json:
            return buildChatJson(exportedAt, request.messages, request.roomId, request.roomName);
        case ExportFormat::markdown:
            return buildChatMarkdown(request.messages, request.roomName, request.now, request.strings)
                .toUtf8();
        case ExportFormat::csv: return buildChatCsv(request.messages).toUtf8();
    }
    return {};
}

}  // namespace

// The dot belongs to the result, since freeExportPath() joins name and extension without adding
// one.
QString exportExtension(ExportFormat format) {
    switch (format) {
        case ExportFormat::html: return QStringLiteral(".html");
        case ExportFormat::json: return QStringLiteral(".json");
        case ExportFormat::markdown: return QStringLiteral(".md");
        case ExportFormat::csv: return QStringLiteral(".csv");
    }
    return {};
}

ExportMessage ExportMessage::fromEvent(const matrix::Event& event, const QString& senderName,
                                       const QString& ownUserId, Strings strings) {
    const QString senderId = event.sender.toString();
    const QString messageType = messageTypeOf(event);
    const JsonView content = event.content;
    // For media the raw body is passed on, as the caption is taken separately; other events give
    // the text of messageTextOf().
    const bool media = isMediaContent(content);
    const ExportBodyInput input{
        .type = event.type,
        .messageType = messageType,
        .body = media ? content["body"].toString() : messageTextOf(event),
        .caption = mediaCaptionOf(content),
        .filename = content["filename"].asString(),
        .redacted = event.isRedacted(),
    };
    return {
        .id = event.id.toString(),
        .senderId = senderId,
        .senderName = senderName.isEmpty() ? senderId : senderName,
        .timestamp = event.originServerTs,
        .type = event.type,
        .messageType = messageType,
        .body = exportBodyFor(input, strings),
        .redacted = input.redacted,
        .isOwn = senderId == ownUserId,
        .isStateChange = event.isState(),
    };
}

qsizetype countMessages(const QList<ExportMessage>& messages) {
    // State changes are listed in the HTML and Markdown files but not counted in their headers, so
    // the number there can be smaller than the number of entries.
    return std::ranges::count_if(messages,
                                 [](const ExportMessage& message) { return !message.isStateChange; });
}

Json ExportMessage::toJson() const {
    Json json = Json::object();
    visitJsonMembers(*this, [&json](std::string_view key, const auto& value) { json.set(key, Json(value)); });
    return json;
}

QString oneLine(const QString& text) {
    QString line = text;
    // Line feeds become blanks before trimming, so a text of blanks and line feeds gives an empty
    // string, which callers treat as missing.
    line.replace(u'\n', u' ');
    return line.trimmed();
}

QString exportBodyFor(const ExportBodyInput& input, Strings strings) {
    const ExportStrings texts(strings);
    const auto orFallback = [](const QString& text, const QString& fallback) {
        const QString line = oneLine(text);
        return line.isEmpty() ? fallback : line;
    };
    // Redaction is tested first, so a deleted message shows as deleted whatever its type, and none
    // of its content goes into the body.
    if (input.redacted) return texts.messageDeleted();
    if (input.type == u"m.room.encrypted") return texts.encryptedMessage();
    if (input.type == u"m.sticker") return texts.sticker();
    if (input.type != u"m.room.message") return orFallback(input.body, texts.unsupportedEvent());
    const QString& kind = input.messageType;
    if (kind == u"m.image") return withCaption(texts.photo(), input.caption);
    if (kind == u"m.video") return withCaption(texts.video(), input.caption);
    if (kind == u"m.audio") return withCaption(texts.audioMessage(), input.caption);
    if (kind == u"m.file") {
        // The caption wins over the file name, and the body stands in when there is no filename. A
        // filename that is present but empty does not fall back to the body and leaves the label
        // alone.
        if (!oneLine(input.caption).isEmpty()) return withCaption(texts.file(), input.caption);
        return withCaption(texts.file(), input.filename.value_or(input.body));
    }
    if (kind == u"m.location") return texts.location();
    if (kind == u"m.sticker") return texts.sticker();
    if (kind == u"m.bad.encrypted") return texts.undecryptable();
    // Text messages end up here, and so do message types without a line above, so an unknown type
    // still shows its body.
    return orFallback(input.body, texts.unsupportedMessage());
}

QString htmlEscape(const QString& text) {
    QString escaped;
    appendHtmlEscaped(escaped, text);
    return escaped;
}

QString csvEscape(const QString& value) {
    QString escaped;
    appendCsvField(escaped, value);
    return escaped;
}

QString exportFileName(const QString& roomName) {
    const QString fallback = QStringLiteral("chat");
    // Cutting may leave a trailing blank or dot, which Windows would drop, so the cut name is made safe
    // again.
    return safeFileName(truncated(safeFileName(roomName.trimmed(), fallback), kMaxNameLength), fallback);
}

QString roomExportFolder(const QString& folder, const QString& roomName) {
    return QDir(folder).filePath(exportFileName(roomName));
}

QString buildChatHtml(const QList<ExportMessage>& messages, const QString& roomName, const QDateTime& now,
                      Strings strings) {
    const QString room = htmlEscape(roomName);
    QString html;
    html.reserve(messages.size() * kLineEstimate);
    const auto line = [&html](const QString& text) { html += text + u'\n'; };
    line(QStringLiteral("<!DOCTYPE html>"));
    line(QStringLiteral("<html lang=\"en\">"));
    line(QStringLiteral("<head>"));
    line(QStringLiteral("<meta charset=\"utf-8\">"));
    line(QStringLiteral("<title>") + room + QStringLiteral(" \u2014 Ostrel export</title>"));
    for (const char* text : kHtmlStyle) line(QString::fromUtf8(text));
    line(QStringLiteral("</head>"));
    line(QStringLiteral("<body>"));
    line(QStringLiteral("<h1>") + room + QStringLiteral("</h1>"));
    line(QStringLiteral("<p class=\"count\">") +
         htmlEscape(countLine(countMessages(messages), now, strings)) + QStringLiteral("</p>"));
    // An empty optional differs from every date, so the first message gets a heading. Days are
    // those of local time. Messages are expected in order of time; otherwise a day's heading would
    // appear more than once.
    std::optional<QDate> previousDay;
    LocalTimes localTimes;
    for (const ExportMessage& message : messages) {
        const QDateTime time = localTimes.at(message.timestamp);
        if (time.date() != previousDay) {
            line(QStringLiteral("<div class=\"date\">\u2014 ") +
                 htmlEscape(formatted(time, strings, QStringLiteral("d MMM yyyy"))) +
                 QStringLiteral(" \u2014</div>"));
            previousDay = time.date();
        }
        html += message.isOwn ? u"<div class=\"msg own\">" : u"<div class=\"msg\">";
        html += u"<span class=\"time\">";
        appendClock(html, time);
        html += u"</span><span class=\"sender\">";
        // Names and bodies are free text and are escaped, so that a message holding <b> shows
        // those characters instead of becoming markup.
        appendHtmlEscaped(html, message.senderName);
        html += u"</span>";
        appendHtmlEscaped(html, message.body);
        html += u"</div>\n";
    }
    line(QStringLiteral("</body>"));
    line(QStringLiteral("</html>"));
    return html;
}

QByteArray buildChatJson(const QDateTime& exportedAt, const QList<ExportMessage>& messages,
                         const QString& roomId, const QString& roomName) {
    // Written as it goes: a tree of every message first would cost several times more.
    IndentedJsonWriter out;
    out.beginObject();
    out.member("roomName", roomName);
    out.member("roomId", roomId);
    out.member("exportedAt", exportedAt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    // Counts the entries of the array below, state changes included, unlike the count in the HTML
    // and Markdown headers.
    out.member("messageCount", messages.size());
    out.key("messages");
    out.beginArray();
    for (const ExportMessage& message : messages) {
        out.beginObject();
        visitJsonMembers(message,
                         [&out](std::string_view key, const auto& value) { out.member(key, value); });
        out.endObject();
    }
    out.endArray();
    out.endObject();
    return out.take();
}

QString buildChatMarkdown(const QList<ExportMessage>& messages, const QString& roomName, const QDateTime& now,
                          Strings strings) {
    QString markdown;
    markdown.reserve(messages.size() * kLineEstimate);
    const auto line = [&markdown](const QString& text) { markdown += text + u'\n'; };
    line(QStringLiteral("# ") + roomName);
    line({});
    line(countLine(countMessages(messages), now, strings));
    std::optional<QDate> previousDay;
    LocalTimes localTimes;
    for (const ExportMessage& message : messages) {
        const QDateTime time = localTimes.at(message.timestamp);
        if (time.date() != previousDay) {
            line({});
            line(QStringLiteral("## \u2014 ") + formatted(time, strings, QStringLiteral("d MMM yyyy")) +
                 QStringLiteral(" \u2014"));
            previousDay = time.date();
        }
        markdown += u"**";
        markdown += message.senderName;
        markdown += u"** _(";
        appendClock(markdown, time);
        markdown += u")_: ";
        markdown += message.body;
        markdown += u'\n';
    }
    return markdown;
}

/// What anyone wrote, as a spreadsheet reads it: a cell that begins as a formula does would be run as one,
/// and could hand the other cells to a site of the writer's.
QString spreadsheetText(const QString& text) {
    static constexpr std::array kFormulaStarts = {u'=', u'+', u'-', u'@', u'\t', u'\r'};
    // The first character alone decides: =1+1 becomes '=1+1, and ordinary text such as "- milk"
    // gets the apostrophe too. The other formats keep the text without it.
    const bool isFormula =
        !text.isEmpty() && std::ranges::find(kFormulaStarts, text.front()) != kFormulaStarts.end();
    return isFormula ? u'\'' + text : text;
}

QString buildChatCsv(const QList<ExportMessage>& messages) {
    QString csv = QStringLiteral("timestamp,senderName,senderId,text,isOwn\n");
    LocalTimes localTimes;
    csv.reserve(csv.size() + messages.size() * kLineEstimate);
    for (const ExportMessage& message : messages) {
        appendLocalIso(csv, localTimes.at(message.timestamp));
        csv += u',';
        // The apostrophe goes in before the quoting, so it ends up inside the quotes as the first
        // character of the cell: =a,b is written as "'=a,b".
        appendCsvField(csv, spreadsheetText(message.senderName));
        csv += u',';
        appendCsvField(csv, message.senderId);
        csv += u',';
        appendCsvField(csv, spreadsheetText(message.body));
        csv += message.isOwn ? u",true\n" : u",false\n";
    }
    return csv;
}

QString freeExportPath(const QString& folder, const QString& base, const QString& extension,
                       const QDateTime& now) {
    const QDir dir(folder);
    // Number 0 is the plain name. Once all fifty names are taken, the time in milliseconds is used
    // without a further look at the disk. The path is merely free at this moment, and writeWhole()
    // refuses a file that has appeared in between.
    for (int number = 0; number < kNumberedNames; ++number) {
        const QString name =
            number == 0 ? base + extension : QStringLiteral("%1 (%2)%3").arg(base).arg(number).arg(extension);
        if (!QFileInfo::exists(dir.filePath(name))) return dir.filePath(name);
    }
    return dir.filePath(base + u' ' + QString::number(now.toMSecsSinceEpoch()) + extension);
}

BuiltExport buildExportFiles(const ExportRequest& request) {
    if (request.formats.isEmpty()) throw ExportError(QStringLiteral("formats: must not be empty"));
    // The formats are independent, so each is built on a thread of its own.
    std::vector<std::pair<ExportFormat, std::future<QByteArray>>> building;
    // Walks the fixed list rather than the request, so the results have a fixed order and a format
    // asked for twice is built once.
    for (ExportFormat format : kExportFormats) {
        if (!request.formats.contains(format)) continue;
        // Capturing the request by reference holds because a future from std::async waits for its
        // thread when destroyed, so no thread outlives this call, even if it ends by an exception.
        // The format is copied because the loop variable changes.
        building.emplace_back(format, std::async(std::launch::async, [&request, format] {
                                  return buildFile(format, request, request.now);
                              }));
    }
    BuiltExport built;
    // get() waits for the thread and rethrows what it threw, so one failed format fails the whole
    // build.
    for (auto& [format, bytes] : building) built.emplace_back(format, bytes.get());
    return built;
}

QString writeBuiltExport(const ExportRequest& request, const BuiltExport& built) {
    if (built.empty()) throw ExportError(QStringLiteral("formats: must not be empty"));
    // Must come before writeWhole(), since QFile does not create missing folders.
    ensureFolder(request.folder);
    // The time has no colon, which Windows does not allow in file names. Two exports of a room
    // within the same minute share this base and are kept apart by their numbers.
    const QString base =
        exportFileName(request.roomName) + u' ' + request.now.toString(QStringLiteral("yyyy-MM-dd HHmm"));
    // Written in their order, which decides their numbers when names are taken.
    QString first;
    QString html;
    for (const auto& [format, bytes] : built) {
        // Looked up for each format on its own, so files of one export can bear different numbers:
        // if just the .html name is taken, the page gets (1) and the .csv keeps the plain name.
        const QString path = freeExportPath(request.folder, base, exportExtension(format), request.now);
        writeWhole(path, bytes);
        if (first.isEmpty()) first = path;
        if (format == ExportFormat::html) html = path;
    }
    // The HTML page is preferred whatever its place in the order; without one, the first file
    // written is returned.
    return html.isEmpty() ? first : html;
}

QString writeExportFiles(const ExportRequest& request) {
    // The formats are built before the folder is made, so a failure while building leaves nothing
    // on disk.
    return writeBuiltExport(request, buildExportFiles(request));
}

}  // namespace ostrel
