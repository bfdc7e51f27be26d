#pragma once

#include <QHash>

#include "base/provider.h"
#include "matrix/ids.h"

namespace ostrel {

class PreferenceStore;

/// What each account typed in each room and not yet sent. A draft belongs to the account slot whose composer
/// wrote it, so it goes with the slot's other data when the slot is forgotten.
class DraftStore {
public:
    explicit DraftStore(PreferenceStore& store) : _store(store) {}

    /// `account` is the name of the slot. A draft kept from before drafts belonged to an account becomes the
    /// draft of the first account that reads it.
    QString read(const QString& account, const matrix::RoomId& room);
    /// Keeps `text` as it is; a blank one removes the draft.
    void write(const QString& account, const matrix::RoomId& room, const QString& text);

    /// Makes `text` what `read` gives, but stores it only at `commit`. A room's next composer may open before
    /// the last one has gone.
    void stage(const QString& account, const matrix::RoomId& room, const QString& text);
    void commit(const QString& account, const matrix::RoomId& room);

private:
    PreferenceStore& _store;
    /// By preference key.
    QHash<QString, QString> _staged;
};

extern const Provider<DraftStore> draftStoreProvider;

}  // namespace ostrel
