/*
 * Presents the accesses the app uses as rows with a status and actions. A change of the
 * notification service, the language or the busy flag goes through refresh(), which asks
 * entryFor() for each requested item and replaces the rows. The notifications row takes its look
 * from notificationStatus(), and runPrimaryAction() consults the same status, so that the button
 * does what its label says. The other rows have no status of their own here.
 */
#include "features/settings/permissions/access_list_controller.h"

#include "core/notifications/notification_service.h"
#include "core/overlays/overlays.h"
#include "features/settings/permissions/permissions_strings.h"
#include "features/settings/settings_strings.h"
#include "matrix/client.h"

namespace ostrel {

AccessListController::AccessListController(Services services, Options options)
    : _services(services), _options(std::move(options)) {
    connect(&services.notifications, &NotificationService::changed, this, &AccessListController::refresh);
    Strings::installed().watch(this, [this](Strings) { refresh(); });
}

bool AccessListController::hasSystemSettings() const {
    return _services.launcher.hasSettingsPages();
}

// `item` is the number of an AccessItem. Anything but the microphone is treated as notifications,
// which fits because camera and files entries get no primary action.
void AccessListController::runPrimaryAction(int item) {
    if (static_cast<AccessItem>(item) == AccessItem::microphone)
        return openSystemSettings(Launcher::SettingsPage::microphonePrivacy);
    // A refused permission is dealt with in the system's settings, so this branch comes before
    // enable() and does not depend on `_busy`.
    if (notificationStatus() == AccessStatus::refused) return openNotificationSettings();
    if (!_busy) _services.notifications.enable(_services.client);
}

// Setting the flag and testing its old value in one step makes a second call during the wait
// return at once. The refresh before the wait shows the row as busy.
Detached AccessListController::disableNotifications() {
    if (std::exchange(_busy, true)) co_return;
    refresh();
    // Placed before the wait so that the flag is also cleared when disable() throws; otherwise the
    // row would stay busy and both actions blocked.
    const Finally done(this, [this] {
        _busy = false;
        refresh();
    });
    co_await _services.notifications.disable(_services.client);
}

void AccessListController::openSystemSettings(Launcher::SettingsPage page) {
    if (!_services.launcher.openSettingsPage(page))
        _services.overlays.showInfoSnack(PermissionsStrings().couldNotOpenSettings());
}

// Items for which entryFor() returns nothing leave no gap, so a row's position need not match its
// position in the options.
void AccessListController::refresh() {
    std::vector<AccessEntry> entries;
    for (const AccessItem item : std::as_const(_options.items)) {
        if (auto entry = entryFor(item)) entries.push_back(std::move(*entry));
    }
    _entries.setRows(std::move(entries));
}

std::optional<AccessEntry> AccessListController::entryFor(AccessItem item) const {
    const PermissionsStrings texts;
    switch (item) {
        case AccessItem::notifications: return notificationsEntry();
        case AccessItem::backgroundService: return std::nullopt;  // desktops let a program keep running
        case AccessItem::microphone: return microphoneEntry();
        case AccessItem::camera:
            return AccessEntry{item, "photo_camera_outlined", texts.camera(), texts.cameraPurpose()};
        case AccessItem::files: return AccessEntry{item, "folder_open", texts.files(), texts.filesPurpose()};
    }
    Q_UNREACHABLE();
}

AccessEntry AccessListController::notificationsEntry() const {
    const PermissionsStrings texts;
    AccessEntry entry{.item = AccessItem::notifications,
                      .icon = "notifications_active_outlined",
                      .title = SettingsStrings().notifications(),
                      .description = texts.notificationsPurpose(),
                      .status = notificationStatus(),
                      .busy = _busy};
    // Each status decides which actions the row offers: ready may offer switching off, missing
    // offers switching on, refused points to the system's settings, and notNeeded offers nothing.
    switch (entry.status) {
        case AccessStatus::ready:
            // Where all accesses are listed the list only informs.
            if (_options.items.size() < kAllAccessItems.size()) entry.secondaryAction = texts.disableHere();
            break;
        case AccessStatus::missing:
            entry.highlighted = _options.prominent;
            entry.primaryAction = entry.highlighted ? texts.turnOnNotifications() : texts.allow();
            break;
        case AccessStatus::refused:
            entry.note = texts.refusedEarlier();
            // Without settings pages to open the note stands alone, as a button would lead
            // nowhere.
            if (hasSystemSettings()) entry.primaryAction = texts.openSettings();
            break;
        case AccessStatus::notNeeded: entry.description = texts.noNotifications(); break;
    }
    return entry;
}

AccessEntry AccessListController::microphoneEntry() const {
    const PermissionsStrings texts;
    AccessEntry entry{AccessItem::microphone, "mic_none", texts.microphone(), texts.microphonePurpose()};
    if (hasSystemSettings()) {
        entry.note = texts.microphoneNote();
        entry.primaryAction = texts.openPrivacySettings();
    }
    return entry;
}

// Whether the service is initialised is asked first, so a system without notifications reads as
// notNeeded and not as switched off. After that the state is looked up by the client's name, which
// makes the answer that of this account.
AccessStatus AccessListController::notificationStatus() const {
    if (!_services.notifications.isInitialized()) return AccessStatus::notNeeded;
    switch (_services.notifications.stateOf(_services.client.name())) {
        case NotificationState::on: return AccessStatus::ready;
        case NotificationState::off: return AccessStatus::missing;
        case NotificationState::permissionDenied: return AccessStatus::refused;
    }
    Q_UNREACHABLE();
}

}  // namespace ostrel
