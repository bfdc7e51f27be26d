#pragma once

#include <QObject>
#include <QQmlEngine>

#include "base/task.h"

namespace ostrel {

class PreferenceStore;

/// The common ground of the holders of preference records. A setter replaces the record at once and writes
/// the store; once the value is on disk the holder emits `saved`, or `saveFailed` if it could not be written
/// (the record keeps the new value for this run).
class PrefsHolder : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

signals:
    /// A value that a setter wrote is on disk.
    void saved();
    /// A value that a setter wrote could not be stored, for `reason`.
    void saveFailed(const QString& reason);

protected:
    explicit PrefsHolder(PreferenceStore& store) : _store(store) {}

    /// Waits for the store, then reports how the write ended.
    Detached confirmWrite();

    PreferenceStore& _store;
};

}  // namespace ostrel
