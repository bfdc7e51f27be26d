#pragma once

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

private:
    PreferenceStore& _store;
};

extern const Provider<DraftStore> draftStoreProvider;

}  // namespace ostrel
