/*
 * Declares the sheet for attachments: a function that shows it and the controller that collects
 * the one choice made there.
 */
#pragma once

#include "base/task.h"
#include "core/overlays/overlay_controller.h"
#include "features/chat/composer/attach/picked.h"

namespace ostrel {

class FileDialogs;
class Overlays;

// Dictation is offered only where the caller asks for it.
struct AttachSheetOptions {
    bool offerDictation = false;
};

/// Asks what to add to the chat. Yields nothing when the sheet, or the dialog that it led to, is dismissed.
Task<std::optional<AttachResult>> showAttachSheet(Overlays& overlays, FileDialogs& files,
                                                  AttachSheetOptions options);

class AttachSheetController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool offersDictation READ offersDictation CONSTANT)

public:
    // Keeps references to the overlays and the file dialogs, so both must outlive the sheet.
    AttachSheetController(Overlays& overlays, FileDialogs& files, AttachSheetOptions options)
        : _overlays(overlays), _files(files), _options(options) {}

    bool offersDictation() const { return _options.offerDictation; }

    // Needs no further question, so it finishes at once.
    Q_INVOKABLE void pickDictation() { finish(PickedDictation()); }
    Q_INVOKABLE Detached pickFile();
    Q_INVOKABLE Detached pickLocation();
    Q_INVOKABLE Detached pickPoll();

    // Empty until finish() has stored a choice, and still empty after a dismissal.
    const std::optional<AttachResult>& result() const { return _result; }

private:
    // The common end of the picks; an empty result also closes the sheet.
    void finish(std::optional<AttachResult> result);

    Overlays& _overlays;
    FileDialogs& _files;
    AttachSheetOptions _options;
    // Set by the first pickFile() and kept, so a second file dialog cannot open.
    bool _pickingFile = false;
    std::optional<AttachResult> _result;
};

}  // namespace ostrel
