/*
 * Lets the user pick export formats and then hands the export of one room to a job. The row keeps
 * a weak pointer to that job, and exporting is true for as long as the job object exists.
 */
#include "features/room_details/files/chat_export_rows.h"

#include "base/clock.h"
#include "core/export/room_export.h"
#include "core/jobs/jobs.h"
#include "core/overlays/overlays.h"
#include "core/prefs/chat_prefs.h"
#include "features/room_details/files/chat_export_strings.h"
#include "features/room_details/files/export_format_choice.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "platform/standard_folders.h"
#include "views/room_details.h"

namespace ostrel {
namespace {

/// Yields the line of the snack once the room is written.
Task<QString> exportRoom(Job& job, QuickExport request, QString exported) {
    request.stop = job.stopToken();
    co_await runQuickExport(std::move(request));
    co_return exported;
}

}  // namespace

Task<std::optional<QList<ExportFormat>>> pickExportFormats(Overlays& overlays) {
    // Shared, so that the choice can still be read after the sheet has closed.
    const auto picker = std::make_shared<ExportFormatChoice>();
    co_await overlays.showOstrelSheet(
        View(views::room_details::ExportFormatPicker, picker),
        [](Strings strings) { return ChatExportStrings(strings).chooseExportFormat(); });
    co_return picker->choice();
}

ChatExportRows::ChatExportRows(Services services, matrix::RoomId room)
    : _services(services), _room(std::move(room)) {}

Detached ChatExportRows::exportChat() {
    if (_job) co_return;
    const auto formats = co_await pickExportFormats(_services.overlays);
    // Looked up after the picker, as the room may have gone while it was open. _job is tested
    // again because a second tap in that time may have started an export.
    matrix::Room* room = _services.client.room(_room);
    if (!formats || !room || _job) co_return;
    // Taken once, so that the export and its closing message use the same language even if it is
    // switched meanwhile.
    const Strings strings = Strings::current();
    QuickExport request{.rooms = {room},
                        .formats = *formats,
                        .folder = exportFolder(_services.prefs.prefs(), _services.folders),
                        .now = _services.clock.now(),
                        .strings = strings};
    const QString exported = ChatExportStrings(strings).exported(exportRoomName(*room, strings));
    _job = _services.jobs.start(_services.client,
                                [request, exported](Job& job) { return exportRoom(job, request, exported); });
    // Qt clears QPointers before it emits destroyed, so isExporting already returns false when
    // this signal arrives.
    connect(_job, &QObject::destroyed, this, &ChatExportRows::exportingChanged);
    emit exportingChanged();
}

}  // namespace ostrel
