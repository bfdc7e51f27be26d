/*
 * Puts the viewer or the player of one message over the whole window, and passes media failures on
 * to the usage log. Both open methods build a controller from the services that `MediaPages`
 * holds, hand it to a view and return the task of the overlay.
 */
#include "features/chat/media/media_pages.h"

#include "core/analyse/nutzer_analyse.h"
#include "core/overlays/overlays.h"
#include "features/chat/media/attachment_names.h"
#include "features/chat/media/media_viewer_controller.h"
#include "features/chat/media/video_player_controller.h"
#include "views/chat/media.h"

namespace ostrel {

const Provider<MediaPages> mediaPagesProvider([](ProviderScope& scope) {
    return std::make_unique<MediaPages>(MediaPages::Services{
        scope.get(attachmentBytesLoaderProvider), scope.get(attachmentFilesProvider),
        scope.get(mediaBackendProvider), scope.get(overlaysProvider), scope.get(nutzerAnalyseProvider)});
});

Task<> MediaPages::openViewer(matrix::EventPtr event, const QByteArray& initialBytes,
                              const QString& title) const {
    // The controller calls `loadFull` in its constructor, so nothing else has to start the load.
    auto controller =
        std::make_shared<MediaViewerController>(_services, event, initialBytes, shownFileName(title));
    return _services.overlays.showFullWindow(
        View(views::chat::media::MediaViewerPage, std::move(controller)));
}

Task<> MediaPages::openPlayer(matrix::EventPtr event, const QString& title) const {
    auto controller = std::make_shared<VideoPlayerController>(_services, event, shownFileName(title));
    return _services.overlays.showFullWindow(
        View(views::chat::media::VideoPlayerPage, std::move(controller)));
}

// The category is the same for each failure. `art` travels as data beside it and tells one kind,
// such as "bild-laden", from another.
void recordMediaFailure(NutzerAnalyse& analyse, const QString& art, const std::exception_ptr& error) {
    analyse.meldeBehandelt("medien", error, Json::object({{"art", art}}));
}

}  // namespace ostrel
