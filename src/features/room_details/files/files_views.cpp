/*
 * Builds the views of a room's files and of its chat export: each function takes the services that
 * a controller needs from the provider scope and hands the controller to its view as a shared
 * pointer. The files screen and the media grid also get a collection of the room's events, through
 * `holdRoomFiles` and `holdRoomMedia`. `RoomFilesFeaturePort` offers the grid, the export rows and
 * the format picker through the port, from the scope it was made with.
 */
#include "features/room_details/files/files_views.h"

#include "base/clock.h"
#include "core/analyse/nutzer_analyse.h"
#include "core/jobs/jobs.h"
#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "core/prefs/chat_prefs.h"
#include "core/router/router.h"
#include "features/chat/media/attachment_files.h"
#include "features/chat/media/media_pages.h"
#include "features/chat/media/thumbnail_cache.h"
#include "features/room_details/files/chat_export_rows.h"
#include "features/room_details/files/room_files_screen.h"
#include "features/room_details/files/room_media.h"
#include "platform/launcher.h"
#include "platform/standard_folders.h"
#include "views/room_details.h"

namespace ostrel {

View chatExportRows(ProviderScope& scope, const matrix::RoomId& room) {
    const ChatExportRows::Services services{.client = activeClient(scope),
                                            .overlays = scope.get(overlaysProvider),
                                            .jobs = scope.get(jobsProvider),
                                            .prefs = scope.get(chatPrefsProvider),
                                            .folders = scope.get(standardFoldersProvider),
                                            .clock = scope.get(clockProvider)};
    return View(views::room_details::ExportRows, std::make_shared<ChatExportRows>(services, room));
}

namespace {

// Shared by the screen and the grid, so that both show thumbnails with the same services. The
// initializers must keep the order in which `Services` declares its fields, or this does not
// compile.
EventThumbnail::Services thumbnailServices(ProviderScope& scope) {
    return {.client = activeClient(scope),
            .loadBytes = scope.get(attachmentBytesLoaderProvider),
            .cache = scope.get(thumbnailCacheProvider),
            .pages = scope.get(mediaPagesProvider),
            .analyse = scope.get(nutzerAnalyseProvider)};
}

}  // namespace

View roomFilesScreen(ProviderScope& scope, const matrix::RoomId& room) {
    const RoomFilesScreenController::Services services{.client = activeClient(scope),
                                                       .overlays = scope.get(overlaysProvider),
                                                       .router = scope.get(routerProvider),
                                                       .files = scope.get(attachmentFilesProvider),
                                                       .launcher = scope.get(launcherProvider),
                                                       .clock = scope.get(clockProvider),
                                                       .thumbnails = thumbnailServices(scope)};
    return View(views::room_details::RoomFilesScreen,
                std::make_shared<RoomFilesScreenController>(services, holdRoomFiles(scope, room), room));
}

// Takes the smaller collection: `RoomMedia` asks for older events at most once, where the screen's
// `RoomFilesController` pages back until there is no more history or a page fails.
View RoomFilesFeaturePort::mediaGrid(const matrix::RoomId& room) {
    return View(views::room_details::RoomMediaGridView,
                std::make_shared<RoomMediaGrid>(thumbnailServices(_scope), holdRoomMedia(_scope, room)));
}

Task<std::optional<QList<ExportFormat>>> RoomFilesFeaturePort::pickExportFormats() {
    // The qualified name is needed: without it, lookup finds this method first, which takes no
    // argument.
    return ostrel::pickExportFormats(_scope.get(overlaysProvider));
}

}  // namespace ostrel
