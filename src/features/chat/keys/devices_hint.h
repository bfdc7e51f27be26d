#pragma once

#include <QPointer>
#include <QQmlEngine>

#include "base/task.h"
#include "core/bridges/bridge_directory.h"
#include "core/l10n/catalogue.h"
#include "core/matrix/device_tracking.h"

namespace ostrel {

class PreferenceStore;

/// For each room, the members about whose missing devices the user does not want to hear again.
class DevicesHintDismissals {
public:
    explicit DevicesHintDismissals(PreferenceStore& store) : _store(store) {}

    UserIds read(const matrix::RoomId& room) const;
    void write(const matrix::RoomId& room, const UserIds& users);

private:
    PreferenceStore& _store;
};

extern const Provider<DevicesHintDismissals> devicesHintDismissalsProvider;

/// Whether someone in `missing` is not among those whose hint was dismissed.
bool devicesHintVisible(const UserIds& missing, const UserIds& dismissed);
/// Names the first three of `names`, and counts the rest.
QString devicesHintText(const QStringList& names, Strings strings);

/// The banner of an encrypted room that names members without known devices, who get no keys. The accounts of
/// bridges never have any, and are left out.
class DevicesHintController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    /// Empty while there is nothing to say.
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)

public:
    /// Looks for the devices now, or when the room becomes encrypted.
    DevicesHintController(matrix::Room& room, DevicesHintDismissals& dismissals,
                          const Observable<BridgeDirectory>& bridges);

    QString text() const;
    bool isBusy() const { return _busy; }

    Q_INVOKABLE Detached repair();
    Q_INVOKABLE void dismiss();

signals:
    void changed();

private:
    void followRoom();

    QPointer<matrix::Room> _room;
    const Observable<BridgeDirectory>& _bridges;
    DevicesHintDismissals& _dismissals;
    UserIds _dismissed;
    UserIds _missing;
    bool _encrypted = false;
    bool _busy = false;
};

}  // namespace ostrel
