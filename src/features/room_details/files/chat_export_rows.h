#pragma once

#include <QQmlEngine>

#include "base/task.h"
#include "core/export/chat_export.h"
#include "matrix/ids.h"

namespace ostrel {

class ChatPrefsController;
class Clock;
class Overlays;
struct StandardFolders;

namespace matrix {
class Client;
}

/// The row of a room's details that exports its chat: the formats are asked for, then the newest stored
/// events are written into the export folder, and a snack tells how it went.
class ChatExportRows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")

public:
    struct Services {
        matrix::Client& client;
        Overlays& overlays;
        const ChatPrefsController& prefs;
        const StandardFolders& folders;
        const Clock& clock;
    };

    ChatExportRows(Services services, matrix::RoomId room);

    Q_INVOKABLE void exportChat() { run(); }

private:
    Detached run();

    Services _services;
    matrix::RoomId _room;
};

/// Shows the format picker; absent when it was closed without Export.
Task<std::optional<QList<ExportFormat>>> pickExportFormats(Overlays& overlays);

}  // namespace ostrel
