#include "features/room_details/files/chat_export_rows.h"

#include "base/clock.h"
#include "core/export/room_export.h"
#include "core/overlays/overlays.h"
#include "core/prefs/chat_prefs.h"
#include "features/room_details/files/chat_export_strings.h"
#include "features/room_details/files/export_format_choice.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "platform/standard_folders.h"
#include "views/room_details.h"

namespace ostrel {

Task<std::optional<QList<ExportFormat>>> pickExportFormats(Overlays& overlays) {
    const auto picker = std::make_shared<ExportFormatChoice>();
    co_await overlays.showOstrelSheet(View(views::room_details::ExportFormatPicker, picker),
                                      ChatExportStrings().chooseExportFormat());
    co_return picker->choice();
}

ChatExportRows::ChatExportRows(Services services, matrix::RoomId room)
    : _services(services), _room(std::move(room)) {}

Detached ChatExportRows::run() {
    const auto formats = co_await pickExportFormats(_services.overlays);
    matrix::Room* room = _services.client.room(_room);
    if (!formats || !room) co_return;
    const Strings strings = Strings::current();
    QuickExport request{.rooms = {room},
                        .formats = *formats,
                        .folder = exportFolder(_services.prefs.prefs(), _services.folders),
                        .now = _services.clock.now(),
                        .strings = strings};
    const QString success = ChatExportStrings(strings).exported(exportRoomName(*room, strings));
    // The overlays outlive the details, so the export finishes when they close meanwhile; only its snack
    // is left out then.
    _services.overlays.runWithFeedback(this, runQuickExport(std::move(request)), success).detach();
}

}  // namespace ostrel
