/*
 * Holds whether GIF search is on and how strictly results are filtered, and hands out an
 * identifier for this installation. The record is read from the store at construction and again
 * whenever something under the prefix changes. The identifier is kept under the same prefix but is
 * not part of the record, so creating it emits no `changed`.
 */
#include "core/prefs/gif_prefs.h"

#include "base/digest.h"
#include "base/observable.h"
#include "core/view/qml_scope.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

constexpr QLatin1String kPrefix("ostrel.gif.");
constexpr QLatin1String kEnabledKey("ostrel.gif.enabled");
constexpr QLatin1String kFilterKey("ostrel.gif.contentFilter");
constexpr QLatin1String kCustomerIdKey("ostrel.gif.customerId");
constexpr int kCustomerIdBytes = 16;

// Indexed by the enum's value, so the order must match the declaration of `GifContentFilter`.
// These texts are also what is stored: renaming one makes values saved earlier unknown.
const QStringList kFilterNames{"off", "low", "medium", "high"};

}  // namespace

QString nameOf(GifContentFilter filter) {
    return kFilterNames[static_cast<int>(filter)];
}

const Provider<GifPrefsController> gifPrefsProvider([](ProviderScope& scope) {
    return std::make_unique<GifPrefsController>(scope.get(sharedPreferencesProvider));
});

GifPrefs GifPrefs::read(const PreferenceStore& store) {
    const GifPrefs defaults;
    // A missing or unknown text gives -1 and so the default, `medium`; "low" gives 1, which casts
    // to `low`.
    const qsizetype filter = kFilterNames.indexOf(store.getString(kFilterKey).value_or(QString()));
    return {.enabled = store.getBool(kEnabledKey).value_or(defaults.enabled),
            .filter = filter < 0 ? defaults.filter : static_cast<GifContentFilter>(filter)};
}

GifPrefsController::GifPrefsController(PreferenceStore& store)
    : PrefsHolder(store), _prefs(GifPrefs::read(store)) {
    store.watch(kPrefix, this, [this] {
        if (assign(_prefs, GifPrefs::read(_store))) emit changed();
    });
}

GifPrefsController* GifPrefsController::create(QQmlEngine* engine, QJSEngine*) {
    return singletonFrom(*engine, gifPrefsProvider);
}

void GifPrefsController::setEnabled(bool on) {
    _store.setBool(kEnabledKey, on);
    confirmWrite();
}

void GifPrefsController::setFilter(GifContentFilter filter) {
    _store.setString(kFilterKey, nameOf(filter));
    confirmWrite();
}

QString GifPrefsController::customerId() {
    QString id = _store.getString(kCustomerIdKey).value_or(QString());
    // 16 random bytes become 32 hex digits. They are stored at once, so later calls return the
    // same text.
    if (id.isEmpty()) {
        id = QString::fromLatin1(secureRandomBytes(kCustomerIdBytes).toHex());
        _store.setString(kCustomerIdKey, id);
    }
    return id;
}

}  // namespace ostrel
