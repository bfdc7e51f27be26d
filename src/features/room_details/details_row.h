#pragma once

#include <QQmlEngine>

#include "base/keyed_list_model.h"

namespace ostrel {

/// One row of a card on the details pages, as its controller has worked it out.
struct DetailsRow {
    Q_GADGET
    QML_VALUE_TYPE(detailsRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QString value MEMBER value CONSTANT)
    Q_PROPERTY(QString chip MEMBER chip CONSTANT)
    Q_PROPERTY(bool tappable MEMBER tappable CONSTANT)
    Q_PROPERTY(bool chevron MEMBER chevron CONSTANT)
    Q_PROPERTY(bool subdued MEMBER subdued CONSTANT)

public:
    QString id;
    QString icon;
    QString title;
    QString subtitle;
    QString value;  ///< At the row's end.
    QString chip;   ///< An `InfoChip` at the row's end.
    bool tappable = false;
    bool chevron = false;
    bool subdued = false;  ///< The icon in the secondary colour rather than the accent.

    const QString& key() const { return id; }
    bool operator==(const DetailsRow&) const = default;
};

using DetailsRows = KeyedListModel<DetailsRow>;

}  // namespace ostrel
