/*
 * Builds the settings pages: a function collects services from the ProviderScope, creates the
 * page's controller with them and pairs it with a view from `views::settings`. The View gets the
 * controller as a shared pointer, and nothing here keeps another. Pages about one account ask for
 * the active client when they are built and pass that client on. Pages that edit preferences also
 * go through `tellingFailedSaves`, which hooks error messages to the controller before the View is
 * made. The lists of accesses share one set of services and differ in their options or in the
 * controller around them.
 */
#include "features/settings/settings_views.h"

#include <QCoreApplication>

#include "base/deployment.h"
#include "core/l10n/locale_controller.h"
#include "core/lock/app_lock.h"
#include "core/matrix/accounts.h"
#include "core/matrix/active_client.h"
#include "core/matrix/generated_password_store.h"
#include "core/matrix/own_profile.h"
#include "core/notifications/notification_service.h"
#include "core/onboarding/onboarding_state.h"
#include "core/overlays/overlays.h"
#include "core/ports/ai_port.h"
#include "core/ports/bridge_port.h"
#include "core/ports/call_port.h"
#include "core/ports/emoji_picker_port.h"
#include "core/ports/report_port.h"
#include "core/ports/scheduled_messages_port.h"
#include "core/ports/stickers_port.h"
#include "core/prefs/chat_prefs.h"
#include "core/prefs/effects_prefs.h"
#include "core/prefs/gif_prefs.h"
#include "core/prefs/new_chat_prefs.h"
#include "core/prefs/room_levels.h"
#include "core/router/router.h"
#include "core/theme/theme_controller.h"
#include "core/update/release_download.h"
#include "core/update/update_prefs.h"
#include "features/auth/auth_views.h"
#include "features/settings/about/about_controller.h"
#include "features/settings/about/licences_controller.h"
#include "features/settings/appearance/appearance_controller.h"
#include "features/settings/chat/chat_prefs_screen_controller.h"
#include "features/settings/chat/chat_prefs_strings.h"
#include "features/settings/hidden/hidden_chats_controller.h"
#include "features/settings/home/settings_home_controller.h"
#include "features/settings/notifications/notifications_controller.h"
#include "platform/file_dialogs.h"
#include "platform/standard_folders.h"
#include "platform/system_appearance.h"
#include "views/settings.h"

namespace ostrel {
namespace {

/// A page that changes preferences says, while it is shown, when one of them could not be stored.
template <std::derived_from<QObject> Controller>
std::shared_ptr<Controller> tellingFailedSaves(ProviderScope& scope, std::shared_ptr<Controller> page) {
    // The lambda below keeps this reference and uses it when a save fails, perhaps long after this
    // function has returned, so the overlays have to outlive the page.
    Overlays& overlays = scope.get(overlaysProvider);
    // All four holders are watched whichever of them the page edits. A page that edits preferences
    // from another holder needs that holder added here, or its failed saves bring up no message
    // from this function.
    const PrefsHolder* holders[] = {&scope.get(chatPrefsProvider), &scope.get(effectsPrefsProvider),
                                    &scope.get(newChatPrefsProvider), &scope.get(gifPrefsProvider)};
    for (const PrefsHolder* holder : holders) {
        // The page is the context object of the connection. Qt drops the connection when the page
        // is destroyed, which is what limits the messages to the page's lifetime; without it the
        // holders would go on calling the lambda for closed pages.
        QObject::connect(holder, &PrefsHolder::saveFailed, page.get(), [&overlays](const QString& reason) {
            const QString message = ChatPrefsStrings().notSaved(reason);
            overlays.showErrorSnack(std::make_exception_ptr(Error(message)), message);
        });
    }
    // The same pointer comes back, so the call can wrap `make_shared` directly inside a View's
    // arguments.
    return page;
}

// The values are matched to the fields of `Services` by position, so their order here has to
// follow the declaration there.
AccessListController::Services accessServices(ProviderScope& scope) {
    return {activeClient(scope), scope.get(notificationServiceProvider), scope.get(launcherProvider),
            scope.get(overlaysProvider)};
}

}  // namespace

// The home page needs two bundles, one for its rows and one for signing out. The active client is
// read once and goes into both, so the account shown is also the one that gets signed out.
View settingsScreen(ProviderScope& scope) {
    matrix::Client& client = activeClient(scope);
    // Designated initialisers have to keep the order in which `Services` declares its fields, so a
    // new field goes in at its declared place. The providers read with `hold` take the client's
    // address as an argument, since devices and the sync switch belong to one account. The last
    // field is a callback that captures the scope by reference and runs when the controller calls
    // it, so the scope must still exist then. It detaches the task because the callback has no way
    // to await it.
    const SettingsHomeController::Services home{
        .client = client,
        .profile = scope.get(ownProfileProvider),
        .theme = scope.get(themeControllerProvider),
        .locale = scope.get(localeControllerProvider),
        .appLock = scope.get(appLockProvider),
        .needsOnboarding = scope.get(needsOnboardingProvider),
        .onboardingStep = scope.get(onboardingStepProvider),
        .router = scope.get(routerProvider),
        .overlays = scope.get(overlaysProvider),
        .reports = scope.get(reportPortProvider),
        .scheduled = scope.get(scheduledMessagesPortProvider),
        .ai = scope.get(aiPortProvider),
        .bridges = scope.get(bridgePortProvider),
        .devices = scope.hold(devicesProvider, &client),
        .syncSwitch = scope.hold(settingsSyncSwitchProvider, &client),
        .showAccountSwitcher = [&scope] { showAccountSwitcher(scope).detach(); },
    };
    // These values are positional, unlike the named ones above, so a reordering in
    // `SignOutController::Services` has to be repeated here.
    const SignOutController::Services signOut{client, scope.get(generatedPasswordStoreProvider),
                                              scope.get(logoutProvider), scope.get(overlaysProvider),
                                              scope.get(clockProvider)};
    return View(views::settings::SettingsScreen, std::make_shared<SettingsHomeController>(home, signOut));
}

View appearanceScreen(ProviderScope& scope) {
    // The controller receives the holders of the chat and effects preferences themselves, the same
    // objects whose failed saves the wrapper listens to.
    return View(views::settings::AppearanceScreen,
                tellingFailedSaves(
                    scope, std::make_shared<AppearanceController>(
                               scope.get(chatPrefsProvider), scope.get(effectsPrefsProvider),
                               scope.get(systemAppearanceProvider), scope.get(emojiPickerPortProvider))));
}

View notificationsScreen(ProviderScope& scope) {
    // Reuses the services of the access lists and adds the app lock and the router.
    return View(views::settings::NotificationsScreen,
                tellingFailedSaves(scope, std::make_shared<NotificationsController>(
                                              accessServices(scope), scope.get(appLockProvider),
                                              scope.get(routerProvider))));
}

View hiddenChatsScreen(ProviderScope& scope) {
    const HiddenChatsController::Services services{activeClient(scope), scope.get(levelMarkersProvider),
                                                   scope.get(roomLevelsProvider), scope.get(routerProvider),
                                                   scope.get(overlaysProvider)};
    // Not wrapped in `tellingFailedSaves`: this controller gets room levels and level markers,
    // none of the four watched holders.
    return View(views::settings::HiddenChatsScreen, std::make_shared<HiddenChatsController>(services));
}

View chatPrefsScreen(ProviderScope& scope) {
    const ChatPrefsScreenController::Services services{
        scope.get(chatPrefsProvider), scope.get(fileDialogsProvider), scope.get(overlaysProvider),
        scope.get(stickersPortProvider), scope.get(callPortProvider)};
    const StandardFolders& folders = scope.get(standardFoldersProvider);
    // Falls back to the documents folder when the system names no downloads folder. With downloads
    // "" and documents "/home/me/Documents" the page gets "/home/me/Documents". If both are empty,
    // the default is empty too.
    const QString defaultFolder = folders.downloads.isEmpty() ? folders.documents : folders.downloads;
    return View(
        views::settings::ChatPrefsScreen,
        tellingFailedSaves(scope, std::make_shared<ChatPrefsScreenController>(services, defaultFolder)));
}

View permissionsScreen(ProviderScope& scope) {
    // Default options give the plain list; `prominentAccessList` uses the same controller with
    // `prominent` set.
    return View(
        views::settings::PermissionsScreen,
        std::make_shared<AccessListController>(accessServices(scope), AccessListController::Options{}));
}

// Pairs the controller with the bare `AccessList` view instead of `PermissionsScreen`, so another
// page can place the list inside itself.
View prominentAccessList(ProviderScope& scope) {
    return View(views::settings::AccessList,
                std::make_shared<AccessListController>(accessServices(scope),
                                                       AccessListController::Options{.prominent = true}));
}

// Two bundles again: the first describes the account and its server, the second the program's
// updates, which depend on no client. The server's versions are held for the same client that the
// page receives.
View aboutScreen(ProviderScope& scope) {
    matrix::Client& client = activeClient(scope);
    const AboutController::Services about{client, scope.hold(homeserverVersionsProvider, &client),
                                          scope.get(routerProvider), scope.get(launcherProvider),
                                          scope.get(overlaysProvider)};
    const UpdatesSectionController::Services updates{
        scope.get(updateSourceProvider), scope.get(updateControllerProvider), scope.get(updatePrefsProvider),
        scope.get(releaseDownloadProvider), scope.get(clockProvider)};
    return View(views::settings::AboutScreen,
                std::make_shared<AboutController>(about, updates, QUrl(deployment::specificationSiteUrl)));
}

// Asks for no active client, so building this page does not depend on an account.
// `applicationDirPath` needs an existing QCoreApplication. The path starting with ":/" lies in
// Qt's resources, the other on disk, and their last parts are spelled differently ("licences" and
// "licenses"), so a package has to use the second spelling for its folder.
View licencesScreen(ProviderScope& scope) {
    // A package that brings its own libraries has their licences beside the program.
    const QStringList folders = {":/assets/licences", QCoreApplication::applicationDirPath() + "/licenses"};
    return View(views::settings::LicencesScreen,
                std::make_shared<LicencesController>(
                    folders, scope.get(updateSourceProvider).installed.version, scope.get(overlaysProvider)));
}

}  // namespace ostrel
