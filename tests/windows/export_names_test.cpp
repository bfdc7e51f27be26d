#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/export/chat_export.h"
#include "support/printers.h"

namespace ostrel::test {
namespace {

const QDateTime kNow(QDate(2024, 3, 6), QTime(9, 5, 7, 250));

std::wstring nativePath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

struct Entry {
    QString name;
    bool folder = false;
};

/// The folder's entries as Windows lists them, by name.
QList<Entry> entriesOf(const QString& folder) {
    QList<Entry> entries;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(nativePath(folder + "/*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        const QString name = QString::fromWCharArray(found.cFileName);
        if (name == "." || name == "..") continue;
        entries.append({name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::ranges::sort(entries, {}, &Entry::name);
    return entries;
}

QStringList namesOf(const QList<Entry>& entries) {
    QStringList names;
    for (const Entry& entry : entries) names.append(entry.name);
    return names;
}

/// The file's bytes, read by Windows itself; nothing if it does not open.
std::optional<QByteArray> readThroughWindows(const QString& path) {
    const HANDLE file = CreateFileW(nativePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    LARGE_INTEGER size;
    GetFileSizeEx(file, &size);
    QByteArray bytes(static_cast<qsizetype>(size.QuadPart), Qt::Uninitialized);
    DWORD read = 0;
    const bool whole = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                       read == bytes.size();
    CloseHandle(file);
    return whole ? std::optional(bytes) : std::nullopt;
}

/// Where Windows takes a path to lead: a device name anywhere in it leads to the device instead.
QString fullPathOf(const QString& path) {
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(nativePath(path).c_str(), MAX_PATH, full, nullptr);
    return QString::fromWCharArray(full, static_cast<qsizetype>(length));
}

/// Why Windows would not keep `name` as it was written, or nothing.
QString objectionTo(const QString& name) {
    static const QRegularExpression device(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9¹²³]|LPT[0-9¹²³]) *(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    if (name.isEmpty()) return "empty";
    if (name.endsWith(u'.') || name.endsWith(u' ')) return "ends in a dot or blank";
    for (const QChar c : name) {
        if (c.unicode() < 0x20) return "has a control character";
        if (QStringView(u"<>:\"/\\|?*").contains(c)) return "has a reserved character";
    }
    if (device.match(name).hasMatch()) return "is a device";
    return {};
}

ExportRequest requestFor(const QString& folder, const QString& roomName, int number) {
    const ExportMessage hello{.id = "$1",
                              .senderId = "@ann:x",
                              .senderName = "Ann",
                              .timestamp = kNow.toMSecsSinceEpoch(),
                              .type = "m.room.message",
                              .messageType = "m.text",
                              .body = "Hello " + roomName};
    return {.formats = QList<ExportFormat>(std::begin(kExportFormats), std::end(kExportFormats)),
            .messages = {hello},
            .roomId = QStringLiteral("!%1:x").arg(number),
            .roomName = roomName,
            .folder = roomExportFolder(folder, roomName),
            .now = kNow,
            .strings = StringsEn};
}

// What any member of a room may name it, written as an export of all communication writes it.
TEST(ExportUnderWindows, HostileRoomNamesBecomeFoldersAndFilesThatWindowsKeepsAsWritten) {
    const QTemporaryDir scratch;
    const QString chosen = scratch.filePath("chats");
    const QString names[] = {"..", "CON", "nul.txt", "a\u0007b", "trailing dot.", "Garden", "Garden"};
    QHash<QString, QByteArray> written;  // by the path that the export meant
    for (int i = 0; i < std::ssize(names); ++i) {
        const ExportRequest request = requestFor(chosen, names[i], i);
        const QStringList before = namesOf(entriesOf(request.folder));
        const BuiltExport built = buildExportFiles(request);
        writeBuiltExport(request, built);
        for (const Entry& entry : entriesOf(request.folder)) {
            if (before.contains(entry.name)) continue;
            const auto format = std::ranges::find_if(
                built, [&](const auto& file) { return entry.name.endsWith(exportExtension(file.first)); });
            ASSERT_TRUE(format != built.end()) << entry.name.toStdString();
            written.insert(QDir(request.folder).filePath(entry.name), format->second);
        }
    }
    ASSERT_EQ(written.size(), std::ssize(names) * std::ssize(kExportFormats)) << "a file was replaced";

    EXPECT_EQ(namesOf(entriesOf(scratch.path())), QStringList{"chats"})
        << "nothing outside the chosen folder";
    const QList<Entry> folders = entriesOf(chosen);
    EXPECT_EQ(namesOf(folders), (QStringList{"Garden", "_CON", "_nul.txt", "a_b", "chat", "trailing dot"}));
    qsizetype seen = 0;
    for (const Entry& folder : folders) {
        EXPECT_TRUE(folder.folder) << folder.name.toStdString();
        EXPECT_EQ(objectionTo(folder.name), "") << folder.name.toStdString();
        for (const Entry& file : entriesOf(QDir(chosen).filePath(folder.name))) {
            const QString path = QDir(chosen).filePath(folder.name + "/" + file.name);
            ++seen;
            EXPECT_EQ(objectionTo(file.name), "") << file.name.toStdString();
            EXPECT_EQ(fullPathOf(path), QDir::toNativeSeparators(path));
            EXPECT_EQ(readThroughWindows(path).value_or("(does not open)"), written.value(path))
                << path.toStdString();
        }
    }
    EXPECT_EQ(seen, written.size());
}

TEST(ExportUnderWindows, TheObjectionsAreThoseOfWindows) {
    const QString refused[] = {"CON", "con.txt", "Lpt1",    "COM¹.log", "nul .md",
                               "a.",  "a ",      "a\u0007", "a:b",      "a|b"};
    for (const QString& name : refused) EXPECT_NE(objectionTo(name), "") << name.toStdString();
    const QString kept[] = {"_CON", "CONSOLE", "COM10", "a_b", "chat 2024-03-06 0905.html", ".hidden"};
    for (const QString& name : kept) EXPECT_EQ(objectionTo(name), "") << name.toStdString();
}

}  // namespace
}  // namespace ostrel::test
