#pragma once

#include <optional>

#include <QObject>

#include "matrix/event.h"
#include "matrix/forward.h"

namespace ostrel {

/// What the details of a room asked the server, kept as long as the room exists, so that opening them again
/// asks nothing: the aliases, and the pinned events for the pinned ids that they were read for.
class RoomFactsCache : public QObject {
    Q_OBJECT

public:
    static RoomFactsCache& of(matrix::Room& room);

    std::optional<QStringList> aliases;
    QList<matrix::EventId> pinnedIds;
    std::optional<QList<matrix::EventPtr>> pinned;

private:
    explicit RoomFactsCache(QObject* room) : QObject(room) {}
};

}  // namespace ostrel
