#pragma once

#include <functional>
#include <stop_token>

#include <QList>
#include <QPointer>

#include "base/task.h"
#include "core/export/chat_export.h"
#include "matrix/forward.h"

namespace ostrel {

class Clock;
struct ChatPrefs;
struct StandardFolders;

/// How many of a room's newest stored events a quick export takes: what a chat shows when it opens.
inline constexpr int kQuickExportEvents = 30;

/// The chosen download folder, else the system's, else the documents folder. It need not exist yet.
QString exportFolder(const ChatPrefs& prefs, const StandardFolders& folders);

/// The client's rooms in its order, without spaces and rooms that were left.
QList<matrix::Room*> exportableRooms(const matrix::Client& client);

/// The room's name, else its alias, else "Unnamed room".
QString exportRoomName(const matrix::Room& room, Strings strings);

/// The room's newest stored events, newest first, as an export keeps them; nothing is asked of the server.
Task<QList<ExportMessage>> storedMessagesForExport(matrix::Room& room, int limit, Strings strings);

/// How many of a room's newest events an export of all communication takes, and how many it asks the server
/// for at once.
inline constexpr int kFullExportEvents = 5000;
inline constexpr int kFullExportPage = 1000;

/// Pages back from the room's newest event, asking the server for what the store lacks, until `limit`
/// events are held or the room's first one is. Newest first. A stop ends it with `Cancelled`.
Task<QList<ExportMessage>> loadRoomMessagesForExport(matrix::Room& room, Strings strings,
                                                     std::stop_token stop, int limit = kFullExportEvents);

/// What an export of all communication writes, and where: each room into a subfolder named after it.
struct AllRoomsExport {
    QList<QPointer<matrix::Room>> rooms;
    QList<ExportFormat> formats;
    QString folder;
    /// Read for each room as its files are written.
    const Clock* clock = nullptr;
    Strings strings;
    std::stop_token stop;
};

struct AllRoomsExportResult {
    int roomCount = 0;
    int messageCount = 0;
    QString folder;

    bool operator==(const AllRoomsExportResult&) const = default;
};

/// Writes the newest `kFullExportEvents` of every room, one room after the other, calling `onProgress` with
/// the rooms done and their total after each; a space or a room that has gone is counted and not written.
/// The first failure ends the export, and what was written stays.
Task<AllRoomsExportResult> writeAllRoomsExport(AllRoomsExport request,
                                               std::function<void(int done, int total)> onProgress);

/// What a quick export writes, and where.
struct QuickExport {
    QList<QPointer<matrix::Room>> rooms;
    QList<ExportFormat> formats;
    QString folder;
    QDateTime now;
    Strings strings;
    std::stop_token stop;
};

/// Writes each room's newest stored events straight into the folder, off the UI thread. Spaces and rooms
/// that have gone meanwhile are passed over; when no room is left, fails with "There is nothing to export
/// yet.". A failure ends the export, and a stop ends it with `Cancelled` before it writes the next room;
/// what was written stays.
Task<> runQuickExport(QuickExport request);

}  // namespace ostrel
