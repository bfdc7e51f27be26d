#pragma once

#include <functional>

#include <QHash>

#include "base/provider.h"
#include "matrix/ids.h"

class QObject;

namespace ostrel {

/// Lets any view type into the composer that is open for a room.
class ComposerInsertController {
public:
    using Insert = std::function<void(const QString&)>;

    /// The composer that was opened last wins.
    void registerComposer(const matrix::RoomId& room, const QObject& composer, Insert insert);
    /// Leaves the registration of a newer composer in place.
    void unregisterComposer(const matrix::RoomId& room, const QObject& composer);

    /// False when the room has no open composer.
    bool insert(const matrix::RoomId& room, const QString& text) const;
    bool isRegistered(const matrix::RoomId& room) const { return _composers.contains(room); }

private:
    struct Registration {
        const QObject* composer = nullptr;
        Insert insert;
    };

    QHash<matrix::RoomId, Registration> _composers;
};

extern const Provider<ComposerInsertController> composerInsertProvider;

}  // namespace ostrel
