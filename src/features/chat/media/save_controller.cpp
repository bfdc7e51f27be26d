/*
 * Saves an attachment to the configured folder and turns the result, good or bad, into one line of
 * text for a snack. `SaveController` wraps this for a button: it lets one save run at a time and
 * passes on the progress.
 */
#include "features/chat/media/save_controller.h"

#include "core/overlays/overlays.h"
#include "features/chat/media/attachment_strings.h"

namespace ostrel {
namespace {

Task<QString> saveAndDescribe(AttachmentFiles& files, matrix::EventPtr event, AttachmentProgress onProgress) {
    // The result holds either a path or a message, so a failed save reported this way comes back
    // as text and not as an exception.
    const SaveResult result = co_await files.saveAttachment(event, files.configuredDownloadFolder(),
                                                            onProgress, Strings::current());
    const auto* saved = std::get_if<SaveSucceeded>(&result);
    co_return saved ? AttachmentStrings().savedTo(saved->path) : std::get<SaveFailed>(result).message;
}

}  // namespace

Task<> saveAttachmentWithFeedback(AttachmentFiles& files, Overlays& overlays, matrix::EventPtr event,
                                  AttachmentProgress onProgress) {
    overlays.showInfoSnack(co_await saveAndDescribe(files, event, onProgress));
}

qreal progressFraction(qint64 received, std::optional<qint64> total) {
    // An empty optional compares as less than 0, so a missing total and a total of 0 both give -1.
    // 512 of 2048 gives 0.25, and more bytes than announced give 1.
    return total > 0 ? std::clamp(qreal(received) / qreal(*total), 0.0, 1.0) : -1;
}

SaveController::SaveController(AttachmentFiles& files, Overlays& overlays, matrix::EventPtr event,
                               Feedback feedback)
    : _files(files), _overlays(overlays), _event(std::move(event)), _feedback(feedback) {}

Detached SaveController::save() {
    // Sets the flag and tests its old value in one step, so a second tap during a save does
    // nothing.
    if (std::exchange(_isSaving, true)) co_return;
    _progress = -1;
    emit changed();
    // Runs on every way out, also when an exception leaves the coroutine, so that the button does
    // not stay busy.
    const Finally done(this, [this] {
        _isSaving = false;
        emit changed();
    });
    // Progress can arrive after the button is gone, so the callback holds a guarded pointer and
    // not a bare `this`.
    const auto onProgress = [self = QPointer(this)](qint64 received, std::optional<qint64> total) {
        if (self && assign(self->_progress, progressFraction(received, total))) emit self->changed();
    };
    if (_feedback == Feedback::always) {
        co_await saveAttachmentWithFeedback(_files, _overlays, _event, onProgress);
    } else {
        const QString outcome = co_await saveAndDescribe(_files, _event, onProgress);
        _overlays.showInfoSnack(outcome);
    }
}

}  // namespace ostrel
