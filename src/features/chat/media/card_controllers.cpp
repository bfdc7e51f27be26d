/*
 * Supplies the texts and actions of file and location cards from the message in view. A file card
 * gets a new save controller on each restart, so that no progress carries over to another message,
 * and `refresh` hands it the event to save.
 */
#include "features/chat/media/card_controllers.h"

#include "core/overlays/overlays.h"
#include "core/utils/format.h"
#include "features/chat/media/attachment_names.h"
#include "features/chat/media/attachment_strings.h"

namespace ostrel {

void FileCardController::bind(ProviderScope& scope) {
    // The maker holds references to the services, since `restart` has no scope to get them from.
    _makeSaver = [&files = scope.get(attachmentFilesProvider), &overlays = scope.get(overlaysProvider)] {
        return std::make_unique<SaveController>(files, overlays, nullptr,
                                                SaveController::Feedback::whileShown);
    };
    _saver = _makeSaver();
}

void FileCardController::restart() {
    // The old one goes only after the card has let go of it.
    const auto previous = std::exchange(_saver, _makeSaver());
    // Listeners switch to the new saver during this signal; `previous` is destroyed when the
    // function returns.
    emit changed();
}

QString FileCardController::title() const {
    const QString name = shownFileName(view().fileName.isEmpty() ? view().plainBody : view().fileName);
    return name.isEmpty() ? AttachmentStrings().file() : name;
}

QString FileCardController::sizeText() const {
    // An absent size compares less than 0 and gives no text, while an empty file still shows its
    // size.
    return view().size >= 0 ? formatFileSize(*view().size) : QString();
}

void LocationCardController::bind(ProviderScope& scope) {
    _files = &scope.get(attachmentFilesProvider);
}

QString LocationCardController::text() const {
    constexpr int kDecimals = 5;
    if (!hasCoordinates()) return view().plainBody;
    // Five decimals are about a metre: 52.5 and 13.4 read "52.50000, 13.40000".
    return QString::number(*view().latitude, 'f', kDecimals) + ", " +
           QString::number(*view().longitude, 'f', kDecimals);
}

void LocationCardController::openInMaps() {
    if (hasCoordinates()) _files->openLocation(*view().latitude, *view().longitude);
}

}  // namespace ostrel
