#pragma once

#include "base/event_loop.h"
#include "base/task.h"
#include "features/settings/settings_row.h"
#include "matrix/forward.h"

namespace ostrel {

class LevelMarkersController;
class Overlays;
class RoomLevels;
class Router;

/// The active account's rooms at the level `ghost`, in the order in which they were hidden.
class HiddenChatsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QAbstractListModel* rooms READ rooms CONSTANT FINAL)

public:
    struct Services {
        matrix::Client& client;
        LevelMarkersController& markers;
        RoomLevels& levels;
        Router& router;
        Overlays& overlays;
    };

    explicit HiddenChatsController(Services services);

    QAbstractListModel* rooms() { return &_rooms; }

    Q_INVOKABLE void open(const QString& roomId);
    /// Brings the room back as a muted one, so that it returns without a sound.
    Q_INVOKABLE Detached unhide(QString roomId);

private:
    void refresh();

    Services _services;
    SettingsRows _rooms;
    CoalescedCall _refresh{[this] { refresh(); }};
};

}  // namespace ostrel
