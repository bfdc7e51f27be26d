#include "core/export/room_export.h"

#include <deque>

#include "base/clock.h"
#include "base/worker.h"
#include "core/export/export_strings.h"
#include "core/matrix/display_names.h"
#include "core/matrix/event_preview.h"
#include "core/matrix/state_verb.h"
#include "core/prefs/chat_prefs.h"
#include "matrix/client.h"
#include "matrix/event_types.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"
#include "matrix/rooms/rooms.h"
#include "matrix/timeline/history.h"
#include "platform/standard_folders.h"

namespace ostrel {

namespace {

/// How many rooms of an export of all communication are converted and built on workers at once.
constexpr int kRoomsInFlight = 4;

/// What converting a room's events takes of the room, read on the UI thread: the names of the senders, and
/// of the members whom membership events are about.
struct Senders {
    matrix::UserId ownId;
    QHash<matrix::UserId, QString> names;
};

Senders sendersOf(const matrix::Room& room, const QList<matrix::EventPtr>& events) {
    Senders senders{.ownId = room.client().userId()};
    const auto add = [&](const matrix::UserId& user) {
        if (!senders.names.contains(user)) senders.names.insert(user, room.members().get(user).name());
    };
    for (const matrix::EventPtr& event : events) {
        add(event->sender);
        if (event->type == matrix::event_type::kMember && event->stateKey)
            add(matrix::UserId(*event->stateKey));
    }
    return senders;
}

/// Reads nothing but its arguments, so it may run on a worker. A change of the room's state reads as the
/// chat shows it, "Kim joined"; one that the chat does not show, such as the room's creation or its join
/// rules, is no part of the conversation and is left out.
QList<ExportMessage> exportMessagesOf(const QList<matrix::EventPtr>& events, const Senders& senders,
                                      Strings strings) {
    QList<ExportMessage> messages;
    messages.reserve(events.size());
    const QString ownId = senders.ownId.toString();
    for (const matrix::EventPtr& event : events) {
        const QString senderName = senders.names.value(event->sender);
        ExportMessage message = ExportMessage::fromEvent(*event, senderName, ownId, strings);
        if (event->isState() && !event->isRedacted()) {
            if (!stateVerbFor(event->content, event->previousContent(), event->sender, event->stateKey,
                              event->type))
                continue;
            const StatePreviewNames names{
                .ownUserId = senders.ownId,
                .senderName = message.senderName,
                .memberName = senders.names.value(matrix::UserId(event->stateKey.value_or(QString())))};
            message.body = statePreviewFor(*event, names, strings);
        }
        messages.append(std::move(message));
    }
    return messages;
}

/// The room's newest events, newest first: what the store holds up to a gap at once, and pages from the
/// server where it has none.
Task<QList<matrix::EventPtr>> loadRoomEventsForExport(matrix::Room& room, std::stop_token stop, int limit) {
    matrix::History& history = room.client().history();
    QList<matrix::EventPtr> events;
    qint64 position = matrix::HistoryPage::kNewest;
    while (events.size() < limit) {
        if (stop.stop_requested()) throw Cancelled{};
        // Each read is a turn of the UI thread and of the store's, so the store is asked for all it has.
        int wanted = limit - static_cast<int>(events.size());
        matrix::HistoryPage page = co_await history.storedBefore(room.id(), position, wanted);
        if (page.events.isEmpty() && !page.reachedStart) {
            if (stop.stop_requested()) throw Cancelled{};
            wanted = std::min(kFullExportPage, wanted);
            page = co_await history.before(room.id(), position, wanted);
        }
        if (stop.stop_requested()) throw Cancelled{};
        events.append(page.events.mid(0, wanted));
        if (page.reachedStart || page.events.isEmpty()) break;
        position = page.events.last()->position;
    }
    co_return events;
}

/// A room's files, built and not yet written.
struct BuiltRoom {
    ExportRequest request;
    BuiltExport files;
};

}  // namespace

QString exportFolder(const ChatPrefs& prefs, const StandardFolders& folders) {
    if (prefs.downloadFolder && !prefs.downloadFolder->isEmpty()) return *prefs.downloadFolder;
    return folders.downloads.isEmpty() ? folders.documents : folders.downloads;
}

QList<matrix::Room*> exportableRooms(const matrix::Client& client) {
    QList<matrix::Room*> rooms;
    for (matrix::Room* room : client.rooms().all()) {
        if (room->membership() != matrix::Membership::leave && !room->isSpace()) rooms.append(room);
    }
    return rooms;
}

QString exportRoomName(const matrix::Room& room, Strings strings) {
    if (const QString name = roomDisplayName(room).trimmed(); !name.isEmpty()) return name;
    if (const QString alias = room.canonicalAlias(); !alias.isEmpty()) return alias;
    return ExportStrings(strings).unnamedRoom();
}

Task<QList<ExportMessage>> storedMessagesForExport(matrix::Room& room, int limit, Strings strings) {
    const QPointer<matrix::Room> guard(&room);
    const QList<matrix::EventPtr> events = co_await room.client().history().storedEvents(room.id(), 0, limit);
    if (!guard) co_return {};
    co_return exportMessagesOf(events, sendersOf(room, events), strings);
}

Task<QList<ExportMessage>> loadRoomMessagesForExport(matrix::Room& room, Strings strings,
                                                     std::stop_token stop, int limit) {
    const QList<matrix::EventPtr> events = co_await loadRoomEventsForExport(room, stop, limit);
    co_return co_await runInBackground([events, senders = sendersOf(room, events), strings] {
        return exportMessagesOf(events, senders, strings);
    });
}

Task<AllRoomsExportResult> writeAllRoomsExport(AllRoomsExport request,
                                               std::function<void(int done, int total)> onProgress) {
    AllRoomsExportResult result{.folder = request.folder};
    const int total = static_cast<int>(request.rooms.size());
    int reported = 0;
    const auto reportUpTo = [&](int done) {
        while (reported < done) onProgress(++reported, total);
    };
    // While the next rooms are read, a few are converted and built on workers. Their files are written one
    // room after the other, in the rooms' order, since names are picked when they are written; a room counts
    // as done once its files are written, and a failure or a stop lets the rooms before it finish first.
    std::deque<std::pair<int, Task<BuiltRoom>>> building;
    int passed = 0;  // the rooms read, or passed over
    std::exception_ptr failure;
    for (int done = 1; done <= total || !building.empty();) {
        const bool reads = done <= total && !failure && building.size() < kRoomsInFlight;
        if (reads && request.stop.stop_requested()) failure = std::make_exception_ptr(Cancelled{});
        if (reads && !failure) {
            const QPointer<matrix::Room> room = request.rooms[done - 1];
            passed = done++;
            if (!room || room->isSpace()) {
                if (building.empty()) reportUpTo(passed);
                continue;
            }
            ExportRequest files{.formats = request.formats,
                                .roomId = room->id().toString(),
                                .roomName = exportRoomName(*room, request.strings),
                                .strings = request.strings};
            files.folder = roomExportFolder(request.folder, files.roomName);
            try {
                const QList<matrix::EventPtr> events =
                    co_await loadRoomEventsForExport(*room, request.stop, kFullExportEvents);
                files.now = request.clock->now();
                // The events and messages are let go on the worker: freeing thousands of them would hold the
                // UI thread, which asks the store for the next room's pages meanwhile.
                building.emplace_back(
                    passed,
                    runInBackground([files, events = events, senders = sendersOf(*room, events)]() mutable {
                        BuiltRoom built{.request = files};
                        built.request.messages =
                            exportMessagesOf(std::exchange(events, {}), senders, files.strings);
                        built.files = buildExportFiles(built.request);
                        built.request.messages = {};
                        return built;
                    }));
                ++result.roomCount;
                // Changes of the room's state are listed, and are no messages.
                result.messageCount += static_cast<int>(std::ranges::count_if(
                    events, [](const matrix::EventPtr& event) { return !event->isState(); }));
            } catch (...) {
                failure = std::current_exception();
            }
            continue;
        }
        if (building.empty()) break;
        const BuiltRoom built = co_await building.front().second;
        building.pop_front();
        if (request.stop.stop_requested()) {
            failure = std::make_exception_ptr(Cancelled{});
            building.clear();
            break;
        }
        co_await runInBackground([built] { return writeBuiltExport(built.request, built.files); });
        reportUpTo(building.empty() ? passed : building.front().first - 1);
    }
    if (failure) std::rethrow_exception(failure);
    reportUpTo(total);
    co_return result;
}

Task<> runQuickExport(QuickExport request) {
    int written = 0;
    for (const QPointer<matrix::Room>& room : request.rooms) {
        if (!room || room->isSpace()) continue;
        ExportRequest files{.formats = request.formats,
                            .roomId = room->id().toString(),
                            .roomName = exportRoomName(*room, request.strings),
                            .folder = request.folder,
                            .now = request.now,
                            .strings = request.strings};
        files.messages = co_await storedMessagesForExport(*room, kQuickExportEvents, request.strings);
        if (request.stop.stop_requested()) throw Cancelled{};
        co_await runInBackground([files] { return writeExportFiles(files); });
        ++written;
    }
    if (written == 0) throw ExportError(ExportStrings(request.strings).nothingToExport());
}

}  // namespace ostrel
