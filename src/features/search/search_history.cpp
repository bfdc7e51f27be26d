/*
 * Keeps the recent searches as one string list in the preference store and holds no copy of its
 * own. Each change writes a whole new list, and listeners hear of it through the watch on that
 * key, whoever wrote it.
 */
#include "features/search/search_history.h"

#include "platform/preference_store.h"

namespace ostrel {
namespace {

constexpr char kHistoryKey[] = "ostrel.search.recent";
constexpr qsizetype kMaxSearches = 10;

QStringList newestOf(QStringList searches) {
    // Comes before the cut, so that a repeated search takes up one place only. The first
    // occurrence stays: searching for "b" again turns "a, b" into "b, a, b" and then into "b, a".
    searches.removeDuplicates();
    return searches.mid(0, kMaxSearches);
}

}  // namespace

const Provider<SearchHistoryController> searchHistoryProvider([](ProviderScope& scope) {
    return std::make_unique<SearchHistoryController>(scope.get(sharedPreferencesProvider));
});

SearchHistoryController::SearchHistoryController(PreferenceStore& preferences) : _preferences(preferences) {
    preferences.watch(kHistoryKey, this, [this] { emit changed(); });
}

QStringList SearchHistoryController::searches() const {
    return newestOf(_preferences.getStringList(kHistoryKey).value_or(QStringList()));
}

void SearchHistoryController::add(const QString& text) {
    if (!text.trimmed().isEmpty())
        _preferences.setStringList(kHistoryKey, newestOf(QStringList{text.trimmed()} + searches()));
}

void SearchHistoryController::remove(const QString& text) {
    QStringList rest = searches();
    rest.removeAll(text);
    _preferences.setStringList(kHistoryKey, rest);
}

void SearchHistoryController::clear() {
    _preferences.setStringList(kHistoryKey, {});
}

}  // namespace ostrel
