/*
 * Keeps no copy of the recent sticker keys: each read goes to the preference store, where an
 * absent entry counts as an empty list. `set` does not emit `changed` itself; the signal comes
 * from the watch on the same entry.
 */
#include "features/stickers/packs/sticker_recents.h"

#include "platform/preference_store.h"

namespace ostrel {
namespace {

constexpr QLatin1StringView kRecentStickersKey{"ostrel.stickers.recent"};

}  // namespace

const Provider<StickerRecentsController> stickerRecentsProvider([](ProviderScope& scope) {
    return std::make_unique<StickerRecentsController>(scope.get(sharedPreferencesProvider));
});

StickerRecentsController::StickerRecentsController(PreferenceStore& store) : _store(store) {
    store.watch(kRecentStickersKey, this, [this] { emit changed(); });
}

QStringList StickerRecentsController::keys() const {
    return _store.getStringList(kRecentStickersKey).value_or(QStringList());
}

Task<> StickerRecentsController::set(const QStringList& keys) {
    _store.setStringList(kRecentStickersKey, keys);
    return _store.flush();
}

}  // namespace ostrel
