/*
 * Declares the controller behind the first settings page, which QML reads through properties and
 * calls through invokables. The sub-objects and row models are handed out as constant pointers, so
 * the pointers stay while the contents change; the header texts, the avatar and the port state
 * have notify signals instead. Everything the controller works with comes in through Services, and
 * it keeps no copy of the settings it summarises.
 */
#pragma once

#include <QUrl>

#include "core/prefs/sync/settings_sync_switch.h"
#include "core/view/view.h"
#include "features/settings/data/account_state.h"
#include "features/settings/home/sign_out_controller.h"
#include "features/settings/settings_row.h"

namespace ostrel {

class AiPort;
class AppLockController;
class BridgePort;
class LocaleController;
class NeedsOnboardingController;
class OnboardingStepController;
class OwnProfile;
class ReportPort;
class Router;
class ScheduledMessagesPort;
class ThemeController;
struct SettingsEntry;

/// The first page of the settings: who is signed in, and one row per area with a line about its state.
class SettingsHomeController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString displayName READ displayName NOTIFY profileChanged FINAL)
    Q_PROPERTY(QString userId READ userId NOTIFY profileChanged FINAL)
    Q_PROPERTY(QUrl avatar READ avatar NOTIFY profileChanged FINAL)
    Q_PROPERTY(bool hasAccountPage READ hasAccountPage CONSTANT FINAL)
    Q_PROPERTY(bool canReportProblem READ canReportProblem NOTIFY portsChanged FINAL)
    Q_PROPERTY(ostrel::SettingsSyncSwitch* syncSwitch READ syncSwitch CONSTANT FINAL)
    Q_PROPERTY(ostrel::SignOutController* signOut READ signOut CONSTANT FINAL)
    Q_PROPERTY(ostrel::View bridgeNetworks MEMBER _bridgeNetworks NOTIFY portsChanged FINAL)
    Q_PROPERTY(QAbstractListModel* accountRows READ accountRows CONSTANT FINAL)
    Q_PROPERTY(QAbstractListModel* securityRows READ securityRows CONSTANT FINAL)
    Q_PROPERTY(QAbstractListModel* aboutRows READ aboutRows CONSTANT FINAL)

public:
    // The references are not owned, so what they refer to must outlive the controller. The two
    // shared pointers keep their objects alive with it.
    struct Services {
        matrix::Client& client;
        OwnProfile& profile;
        ThemeController& theme;
        LocaleController& locale;
        AppLockController& appLock;
        NeedsOnboardingController& needsOnboarding;
        OnboardingStepController& onboardingStep;
        Router& router;
        Overlays& overlays;
        ReportPort& reports;
        ScheduledMessagesPort& scheduled;
        AiPort& ai;
        BridgePort& bridges;
        // Must not be null, as summaryOf() dereferences it unchecked. The value inside may still
        // be empty while the list is not loaded.
        std::shared_ptr<Fetched<QList<matrix::Device>>> devices;
        std::shared_ptr<SettingsSyncSwitch> syncSwitch;
        // Must hold a function: switchAccount() calls it without a check, and an empty
        // std::function throws.
        std::function<void()> showAccountSwitcher;
    };

    // `signOut` consists of references, among them one to the logout function, so that function
    // object has to live as long as this controller too.
    SettingsHomeController(Services services, SignOutController::Services signOut);

    QString displayName() const;
    QString userId() const;
    QUrl avatar() const;
    bool hasAccountPage() const;
    bool canReportProblem() const;

    SettingsSyncSwitch* syncSwitch() { return _services.syncSwitch.get(); }
    SignOutController* signOut() { return &_signOut; }
    QAbstractListModel* accountRows() { return &_accountRows; }
    QAbstractListModel* securityRows() { return &_securityRows; }
    QAbstractListModel* aboutRows() { return &_aboutRows; }

    /// `id` is that of a row, or of any entry of the registry.
    Q_INVOKABLE void open(const QString& id);
    Q_INVOKABLE void switchAccount() { _services.showAccountSwitcher(); }
    Q_INVOKABLE Detached reportProblem();

signals:
    void profileChanged();
    // Covers both canReportProblem and bridgeNetworks, so either change makes QML read the two
    // again.
    void portsChanged();

private:
    void refreshRows();
    std::vector<SettingsRow> rowsFor(const QStringList& pageIds) const;
    QString summaryOf(const SettingsEntry& page) const;
    void replayOnboarding();

    // Has to stay above `_bridgeNetworks`: members are initialised in the order of declaration,
    // and the constructor reads the first tiles from `_services.bridges`.
    Services _services;
    SignOutController _signOut;
    View _bridgeNetworks;
    SettingsRows _accountRows;
    SettingsRows _securityRows;
    SettingsRows _aboutRows;
};

}  // namespace ostrel
