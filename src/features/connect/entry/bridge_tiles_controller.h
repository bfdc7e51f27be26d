/*
 * Declares the value type for one network row and the QML controller that lists the rows and
 * handles taps. QML reads tiles again on changed and hands a row's id back through tap.
 */
#pragma once

#include <QQmlEngine>

#include "base/task.h"
#include "features/connect/entry/bridge_entry.h"

namespace ostrel {

/// One network's row on the connected-accounts page.
struct BridgeTile {
    Q_GADGET
    QML_VALUE_TYPE(bridgeTile)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString line MEMBER line CONSTANT)
    Q_PROPERTY(bool connected MEMBER connected CONSTANT)

public:
    QString id;
    QString label;
    QString icon;
    QString line;
    bool connected = false;

    // Compares the fields one by one, so a new status line alone makes two rows differ.
    bool operator==(const BridgeTile&) const = default;
};

/// The rows of the networks that can be connected, following their statuses.
class BridgeTilesController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QList<ostrel::BridgeTile> tiles READ tiles NOTIFY changed FINAL)

public:
    BridgeTilesController(BridgeStatuses& statuses, BridgeEntry& entry);

    QList<BridgeTile> tiles() const;
    Q_INVOKABLE Detached tap(QString id);

signals:
    // Also emitted when the language changes, because each row carries a translated line.
    void changed();

private:
    // Neither service is owned, and both must outlive the controller.
    BridgeStatuses& _statuses;
    BridgeEntry& _entry;
};

}  // namespace ostrel
