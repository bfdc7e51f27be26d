/*
 * Hands one row's texts, icon and tappable flag to QML as a read-only value, and names the list
 * model that holds such rows.
 */
#pragma once

#include <QQmlEngine>

#include "base/keyed_list_model.h"

namespace ostrel {

/// The content of a `SettingsTile` that a controller has worked out.
struct SettingsRow {
    Q_GADGET
    QML_VALUE_TYPE(settingsRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(bool tappable MEMBER tappable CONSTANT)

public:
    QString id;
    QString icon;
    QString title;
    QString subtitle;
    bool tappable = true;

    const QString& key() const { return id; }
    // Compares all five fields, so a changed subtitle alone makes two rows with the same id
    // unequal.
    bool operator==(const SettingsRow&) const = default;
};

using SettingsRows = KeyedListModel<SettingsRow>;

}  // namespace ostrel
