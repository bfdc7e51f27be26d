#pragma once

#include <QPointer>
#include <QQmlEngine>

#include "base/task.h"
#include "core/export/chat_export.h"
#include "matrix/forward.h"
#include "matrix/ids.h"

namespace ostrel {

class ChatPrefsController;
class Clock;
class Job;
class Jobs;
class Overlays;
struct StandardFolders;

/// The row of a room's details that exports its chat: the formats are asked for, then the newest stored
/// events are written into the export folder by a job of the account, whose snack tells how it went
/// whatever screen is open by then.
class ChatExportRows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    /// While the export that this row started runs.
    Q_PROPERTY(bool exporting READ isExporting NOTIFY exportingChanged FINAL)

public:
    struct Services {
        matrix::Client& client;
        Overlays& overlays;
        Jobs& jobs;
        const ChatPrefsController& prefs;
        const StandardFolders& folders;
        const Clock& clock;
    };

    ChatExportRows(Services services, matrix::RoomId room);

    bool isExporting() const { return !_job.isNull(); }

    /// Does nothing while the row's export runs.
    Q_INVOKABLE Detached exportChat();

signals:
    void exportingChanged();

private:
    Services _services;
    matrix::RoomId _room;
    QPointer<Job> _job;
};

/// Shows the format picker; absent when it was closed without Export.
Task<std::optional<QList<ExportFormat>>> pickExportFormats(Overlays& overlays);

}  // namespace ostrel
