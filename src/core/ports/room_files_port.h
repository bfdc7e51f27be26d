#pragma once

#include "base/provider.h"
#include "base/task.h"
#include "core/export/chat_export.h"
#include "core/ports/port.h"
#include "core/view/view.h"
#include "matrix/ids.h"

namespace ostrel {

/// What the room's details may ask of the browser of its media and files, and of chat export.
class RoomFilesPort : public Port {
    Q_OBJECT

public:
    /// The grid of the room's newest pictures, which opens the whole browser.
    virtual View mediaGrid(const matrix::RoomId&) { return {}; }
    /// The rows that export this chat, or all of them.
    virtual View exportRows(const matrix::RoomId&) { return {}; }
    /// Shows the picker of export formats; absent when it was closed without Export.
    virtual Task<std::optional<QList<ExportFormat>>> pickExportFormats() { co_return std::nullopt; }
};

extern const Provider<RoomFilesPort> roomFilesPortProvider;

}  // namespace ostrel
