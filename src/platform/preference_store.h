#pragma once

#include <optional>
#include <variant>

#include <QMap>
#include <QObject>
#include <QStringList>

#include "base/event_loop.h"
#include "base/provider.h"
#include "base/task.h"
#include "base/worker.h"

namespace ostrel {

using PreferenceValue = std::variant<bool, qint64, double, QString, QStringList>;

/// Typed preferences, in memory and in one JSON file.
///
/// A change is visible at once and is written, atomically and off the main thread, right after the current
/// turn of the event loop. A key that holds another type reads as absent.
class PreferenceStore : public QObject {
    Q_OBJECT

public:
    /// A damaged file is kept aside and the store starts empty. Throws `FileError` if the file cannot be
    /// read.
    static std::unique_ptr<PreferenceStore> open(const QString& path);
    ~PreferenceStore() override;

    std::optional<bool> getBool(const QString& key) const { return getAs<bool>(key); }
    std::optional<qint64> getInt(const QString& key) const { return getAs<qint64>(key); }
    std::optional<double> getDouble(const QString& key) const { return getAs<double>(key); }
    std::optional<QString> getString(const QString& key) const { return getAs<QString>(key); }
    std::optional<QStringList> getStringList(const QString& key) const { return getAs<QStringList>(key); }
    std::optional<PreferenceValue> get(const QString& key) const;

    bool contains(const QString& key) const { return _values.contains(key); }
    QStringList keys() const { return _values.keys(); }

    void setBool(const QString& key, bool value) { set(key, value); }
    void setInt(const QString& key, qint64 value) { set(key, value); }
    void setDouble(const QString& key, double value) { set(key, value); }
    void setString(const QString& key, const QString& value) { set(key, value); }
    void setStringList(const QString& key, const QStringList& value) { set(key, value); }
    void set(const QString& key, PreferenceValue value);
    /// Sets `key`, and writes the file even when it holds that value already, so that a value that only a
    /// failed save kept in memory, or that another program took from the file, is written again. `changed`
    /// fires only for a new value.
    void rewrite(const QString& key, PreferenceValue value);
    void remove(const QString& key);

    /// Calls `watcher` after each change of a key that begins with `prefix`, for as long as `context` lives.
    void watch(const QString& prefix, const QObject* context, std::function<void()> watcher) const;

    /// Finishes once every change so far is on disk, or fails with `FileError`.
    Task<> flush();

signals:
    /// The key was set to another value or removed.
    void changed(const QString& key);

    /// A write that nobody awaited has failed. The values stay in memory, and the next change tries again.
    void saveFailed(const QString& reason);

private:
    using Values = QMap<QString, PreferenceValue>;

    PreferenceStore(QString path, Values values);

    template <typename T>
    std::optional<T> getAs(const QString& key) const {
        const auto entry = _values.find(key);
        const T* value = entry == _values.end() ? nullptr : std::get_if<T>(&*entry);
        return value ? std::optional(*value) : std::nullopt;
    }

    void noteChange(const QString& key);
    Detached saveInBackground();

    const QString _path;
    Values _values;
    quint64 _revision = 0;
    quint64 _savedRevision = 0;
    bool _saving = false;
    CoalescedCall _save{[this] { saveInBackground(); }};
    Worker _writer{QStringLiteral("preferences")};
};

extern const Provider<PreferenceStore> sharedPreferencesProvider;

}  // namespace ostrel
