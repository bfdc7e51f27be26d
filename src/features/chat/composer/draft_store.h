#pragma once

#include <QHash>

#include "base/provider.h"
#include "matrix/ids.h"

namespace ostrel {

class PreferenceStore;

/// What was typed in each room and not yet sent.
class DraftStore {
public:
    explicit DraftStore(PreferenceStore& store) : _store(store) {}

    QString read(const matrix::RoomId& room) const;
    /// Keeps `text` as it is; a blank one removes the draft.
    void write(const matrix::RoomId& room, const QString& text);

    /// Makes `text` what `read` gives, but stores it only at `commit`. A room's next composer may open before
    /// the last one has gone.
    void stage(const matrix::RoomId& room, const QString& text) { _staged.insert(room, text); }
    void commit(const matrix::RoomId& room);

private:
    PreferenceStore& _store;
    QHash<matrix::RoomId, QString> _staged;
};

extern const Provider<DraftStore> draftStoreProvider;

}  // namespace ostrel
