/*
 * Builds the views of three settings pages, each by pairing a view from `views::settings` with a
 * new controller that gets its services from the `ProviderScope`. Data that belongs to an account
 * is held with the active client as its key, so the page shows that client's data.
 */
#include "features/settings/security/security_views.h"

#include "core/lock/app_lock.h"
#include "core/lock/lock_state.h"
#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "core/ports/report_port.h"
#include "features/settings/data/account_state.h"
#include "features/settings/security/app_lock/app_lock_screen_controller.h"
#include "features/settings/security/security_controller.h"
#include "features/settings/security/sessions/sessions_controller.h"
#include "platform/clipboard.h"
#include "views/settings.h"

namespace ostrel {

View securityScreen(ProviderScope& scope) {
    matrix::Client& client = activeClient(scope);
    // The held backup status and ignored users are shared pointers, and the controller's copy of
    // `Services` keeps them alive as long as the page. The other members are references, so they
    // must outlive it.
    const SecurityController::Services services{
        .client = client,
        .backup = scope.hold(keyBackupProvider, &client),
        .ignored = scope.hold(ignoredUsersProvider, &client),
        .overlays = scope.get(overlaysProvider),
        .clipboard = scope.get(clipboardProvider),
        .reports = scope.get(reportPortProvider),
    };
    return View(views::settings::SecurityScreen, std::make_shared<SecurityController>(services));
}

View sessionsScreen(ProviderScope& scope) {
    matrix::Client& client = activeClient(scope);
    const SessionsController::Services services{client, scope.hold(devicesProvider, &client),
                                                scope.get(overlaysProvider), scope.get(reauthProvider)};
    return View(views::settings::SessionsScreen, std::make_shared<SessionsController>(services));
}

View appLockScreen(ProviderScope& scope) {
    // No client is asked for here: the app lock does not depend on which account is active.
    return View(views::settings::AppLockScreen,
                std::make_shared<AppLockScreenController>(
                    scope.get(appLockProvider), scope.get(lockStateProvider), scope.get(overlaysProvider)));
}

}  // namespace ostrel
