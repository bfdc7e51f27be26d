/*
 * Holds typed values in a map and mirrors them to one JSON file. A change updates the map, raises
 * `_revision`, requests a coalesced save and emits `changed`. The save calls `flush` until
 * `_savedRevision` has caught up, and the worker gets a copy of the map, so later changes cannot
 * disturb a write in progress.
 */
#include "platform/preference_store.h"

#include <cmath>

#include <QDebug>
#include <QFile>

#include "base/files.h"
#include "base/json.h"
#include "platform/standard_folders.h"

namespace ostrel {
namespace {

// Takes the first type that fits, so a number that passes both as integer and as double becomes a
// `qint64`. A value that fits none is left out by `open`, and the next save drops it from the
// file.
std::optional<PreferenceValue> decodeValue(JsonView json) {
    if (const auto flag = json.asBool()) return *flag;
    if (const auto integer = json.asInt()) return *integer;
    if (const auto number = json.asDouble()) return *number;
    if (const auto text = json.asString()) return *text;
    if (json.isArray()) return json.toStringList();
    return std::nullopt;
}

QByteArray encode(const QMap<QString, PreferenceValue>& values) {
    Json document = Json::object();
    for (const auto& [key, value] : values.asKeyValueRange()) {
        document.set(key, std::visit([](const auto& typed) { return Json(typed); }, value));
    }
    return document.serialize();
}

}  // namespace

const Provider<PreferenceStore> sharedPreferencesProvider([](ProviderScope& scope) {
    const QString folder = ensureFolder(scope.get(standardFoldersProvider).applicationSupport);
    return PreferenceStore::open(folder + "/preferences.json");
});

std::unique_ptr<PreferenceStore> PreferenceStore::open(const QString& path) {
    // A missing file counts as an empty object, so a first start is not taken for damage.
    const auto document = QFile::exists(path) ? Json::tryParse(readFile(path)) : Json::object();
    Values values;
    if (document && document->view().isObject()) {
        for (const auto& [key, json] : document->view().members()) {
            if (auto value = decodeValue(json)) values.insert(key, std::move(*value));
        }
    } else {
        // Moved away before the store exists, so that the first save cannot overwrite the damaged
        // content.
        const QString aside = setFileAside(path);
        qWarning().noquote()
            << QStringLiteral("Ostrel: could not read the preferences (kept as %1)").arg(aside);
    }
    // The constructor is private, out of reach of `std::make_unique`.
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(path, std::move(values)));
}

PreferenceStore::PreferenceStore(QString path, Values values)
    : _path(std::move(path)), _values(std::move(values)) {}

PreferenceStore::~PreferenceStore() {
    flush().detach();  // the writer finishes its queue before it goes
}

std::optional<PreferenceValue> PreferenceStore::get(const QString& key) const {
    return _values.contains(key) ? std::optional(_values.value(key)) : std::nullopt;
}

void PreferenceStore::set(const QString& key, PreferenceValue value) {
    const double* number = std::get_if<double>(&value);
    if (number && !std::isfinite(*number)) return remove(key);  // JSON has no way to write it
    // Variants are equal only if their types are too: replacing integer 1 with double 1.0 is a
    // change.
    if (get(key) == value) return;
    _values.insert(key, std::move(value));
    noteChange(key);
}

void PreferenceStore::rewrite(const QString& key, PreferenceValue value) {
    if (get(key) != value) return set(key, std::move(value));
    // The value is the same, but without a new revision `flush` would return early and write
    // nothing.
    ++_revision;
    _save.request();
}

void PreferenceStore::remove(const QString& key) {
    if (_values.remove(key) > 0) noteChange(key);
}

void PreferenceStore::watch(const QString& prefix, const QObject* context,
                            std::function<void()> watcher) const {
    connect(this, &PreferenceStore::changed, context,
            [prefix, watcher = std::move(watcher)](const QString& key) {
                if (key.startsWith(prefix)) watcher();
            });
}

void PreferenceStore::noteChange(const QString& key) {
    // Raised before the signal, so that a slot that calls `flush` finds the change unsaved.
    ++_revision;
    _save.request();
    emit changed(key);
}

Task<> PreferenceStore::flush() {
    // Taken together with the copy of the values. If revision 5 is being written when a change
    // makes it 6, `_savedRevision` becomes 5 and the loop in `saveInBackground` writes once more.
    const quint64 revision = _revision;
    if (revision == _savedRevision) co_return;
    co_await _writer.run([path = _path, values = _values] { writeFileAtomically(path, encode(values)); });
    _savedRevision = revision;
}

Detached PreferenceStore::saveInBackground() {
    // A save already under way compares revisions after each write, so it picks up this request
    // too.
    if (std::exchange(_saving, true)) co_return;
    // Runs after a failure as well; a flag left set would block later background saves.
    const Finally done(this, [this] { _saving = false; });
    try {
        while (_savedRevision != _revision) co_await flush();
    } catch (const FileError& error) {
        qWarning().noquote()
            << QStringLiteral("Ostrel: could not save the preferences (%1)").arg(error.message());
        emit saveFailed(error.message());
    }
}

}  // namespace ostrel
