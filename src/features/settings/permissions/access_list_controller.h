/*
 * Declares the controller that gives QML a list of system access rows, together with the value
 * type of one row and the enums it is built on. The controller owns the list model, and QML reads
 * rows from it. A row carries its item as a plain integer, the same type that the primary action
 * takes to say which item it is for.
 */
#pragma once

#include <QQmlEngine>

#include "base/keyed_list_model.h"
#include "base/task.h"
#include "matrix/forward.h"
#include "platform/launcher.h"

namespace ostrel {

class NotificationService;
class Overlays;

// The integer values reach QML through `AccessEntry::key()`, counting from 0 for `notifications`
// to 4 for `files`, so inserting or reordering enumerators changes the numbers seen there.
enum class AccessItem { notifications, backgroundService, microphone, camera, files };

// Nothing ties this list to the enum: a new `AccessItem` has to be added here by hand to be part
// of the default `Options::items`.
inline const QList<AccessItem> kAllAccessItems = {AccessItem::notifications, AccessItem::backgroundService,
                                                  AccessItem::microphone, AccessItem::camera,
                                                  AccessItem::files};

// A row in state `notNeeded` has no property of its own in QML; it shows as `isReady`, `isMissing`
// and `isRefused` all being false.
enum class AccessStatus { ready, missing, refused, notNeeded };

/// What an `AccessRow` shows.
struct AccessEntry {
    Q_GADGET
    QML_VALUE_TYPE(accessEntry)
    Q_PROPERTY(int item READ key CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QString note MEMBER note CONSTANT)
    Q_PROPERTY(QString primaryAction MEMBER primaryAction CONSTANT)
    Q_PROPERTY(QString secondaryAction MEMBER secondaryAction CONSTANT)
    Q_PROPERTY(bool highlighted MEMBER highlighted CONSTANT)
    Q_PROPERTY(bool busy MEMBER busy CONSTANT)
    Q_PROPERTY(bool isReady READ isReady CONSTANT)
    Q_PROPERTY(bool isMissing READ isMissing CONSTANT)
    Q_PROPERTY(bool isRefused READ isRefused CONSTANT)

public:
    AccessItem item = AccessItem::notifications;
    QString icon;
    QString title;
    QString description;
    AccessStatus status = AccessStatus::notNeeded;
    QString note;
    /// The labels of the buttons; empty for one that is not offered.
    QString primaryAction;
    QString secondaryAction;
    bool highlighted = false;
    bool busy = false;

    int key() const { return static_cast<int>(item); }
    bool isReady() const { return status == AccessStatus::ready; }
    bool isMissing() const { return status == AccessStatus::missing; }
    bool isRefused() const { return status == AccessStatus::refused; }
    // Compares every field, so a row whose texts alone changed, for instance after a change of
    // language, counts as different.
    bool operator==(const AccessEntry&) const = default;
};

/// Says what Ostrel uses of the system, and switches one account's desktop notifications.
class AccessListController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QAbstractListModel* entries READ entries CONSTANT FINAL)
    Q_PROPERTY(bool hasSystemSettings READ hasSystemSettings CONSTANT FINAL)

public:
    // Holds references only, so the four objects must outlive the controller that keeps this
    // struct.
    struct Services {
        matrix::Client& client;
        NotificationService& notifications;
        Launcher& launcher;
        Overlays& overlays;
    };

    struct Options {
        QList<AccessItem> items = kAllAccessItems;
        /// Urges the user to turn notifications on, as the first-run flow does.
        bool prominent = false;
    };

    AccessListController(Services services, Options options);

    // The pointer is to a member and stays the same for the controller's life, which is why the
    // property can be CONSTANT while the rows change.
    QAbstractListModel* entries() { return &_entries; }
    bool hasSystemSettings() const;

    Q_INVOKABLE void runPrimaryAction(int item);
    /// The only secondary action.
    Q_INVOKABLE Detached disableNotifications();
    Q_INVOKABLE void openNotificationSettings() { openSystemSettings(Launcher::SettingsPage::notifications); }

private:
    void openSystemSettings(Launcher::SettingsPage page);
    void refresh();
    // May yield no row for an item, unlike the two builders below, which always return one.
    std::optional<AccessEntry> entryFor(AccessItem item) const;
    AccessEntry notificationsEntry() const;
    AccessEntry microphoneEntry() const;
    AccessStatus notificationStatus() const;

    Services _services;
    Options _options;
    KeyedListModel<AccessEntry> _entries;
    bool _busy = false;
};

}  // namespace ostrel
