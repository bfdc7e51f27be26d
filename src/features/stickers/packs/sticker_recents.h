#pragma once

#include <QObject>
#include <QStringList>

#include "base/provider.h"
#include "base/task.h"

namespace ostrel {

class PreferenceStore;

/// The keys of the stickers that were sent last, by any account, newest first.
class StickerRecentsController : public QObject {
    Q_OBJECT

public:
    explicit StickerRecentsController(PreferenceStore& store);

    QStringList keys() const;
    /// Finishes once the list is on disk.
    Task<> set(const QStringList& keys);

signals:
    void changed();

private:
    PreferenceStore& _store;
};

extern const Provider<StickerRecentsController> stickerRecentsProvider;

}  // namespace ostrel
