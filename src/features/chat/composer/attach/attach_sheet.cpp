/*
 * Runs the sheet that asks what to attach and returns the choice. Each pick method gets its
 * result, from a file, a dialog or at once, and passes it to finish(), which stores it and closes
 * the sheet. showAttachSheet() resumes after that and reads the result from the controller it has
 * kept.
 */
#include "features/chat/composer/attach/attach_sheet.h"

#include "base/worker.h"
#include "core/overlays/overlays.h"
#include "core/utils/describe_error.h"
#include "features/chat/composer/attach/attach_dialogs.h"
#include "features/chat/composer/attach/attach_strings.h"
#include "platform/file_dialogs.h"
#include "views/chat/composer.h"

namespace ostrel {

Task<std::optional<AttachResult>> showAttachSheet(Overlays& overlays, FileDialogs& files,
                                                  AttachSheetOptions options) {
    const auto controller = std::make_shared<AttachSheetController>(overlays, files, options);
    co_await overlays.showOstrelSheet(View(views::chat::composer::AttachSheet, controller),
                                      AttachStrings().addToMessage());
    co_return controller->result();
}

Detached AttachSheetController::pickFile() {
    // Ignores further taps while the file dialog is open. The flag is not reset, as every outcome
    // below closes the sheet.
    if (std::exchange(_pickingFile, true)) co_return;
    try {
        const QStringList paths = co_await _files.pickFiles({.title = AttachStrings().attachAFile()});
        if (paths.isEmpty()) co_return close();
        // The file is read in the background, so a large one does not block the interface. The
        // lambda owns a copy of the path.
        finish(co_await runInBackground([path = paths.first()] { return PickedAttachment::read(path); }));
    } catch (const std::exception& error) {
        // A failed read is reported, and the sheet then closes without a result.
        _overlays.showErrorSnack(std::current_exception(),
                                 AttachStrings().pickerFailed(describeError(error)));
        close();
    }
}

Detached AttachSheetController::pickLocation() {
    // A cancelled dialog yields nothing, which closes the sheet too instead of returning to it.
    finish(co_await askLocation(_overlays));
}

Detached AttachSheetController::pickPoll() {
    finish(co_await askPollDraft(_overlays));
}

void AttachSheetController::finish(std::optional<AttachResult> result) {
    // Stored before closing, because closing lets the waiting showAttachSheet() read it.
    _result = std::move(result);
    close();
}

}  // namespace ostrel
