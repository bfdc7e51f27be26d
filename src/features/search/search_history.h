/*
 * Offers the recent searches, read from the preference store at each call, together with the ways
 * to change them and a signal for when the stored list has changed.
 */
#pragma once

#include <QObject>
#include <QStringList>

#include "base/provider.h"

namespace ostrel {

class PreferenceStore;

/// The last ten searches that led somewhere, newest first.
class SearchHistoryController : public QObject {
    Q_OBJECT

public:
    explicit SearchHistoryController(PreferenceStore& preferences);

    QStringList searches() const;
    void add(const QString& text);
    void remove(const QString& text);
    void clear();

signals:
    void changed();

private:
    PreferenceStore& _preferences;
};

extern const Provider<SearchHistoryController> searchHistoryProvider;

}  // namespace ostrel
