/*
 * Builds the sign-in screen and the account sheet from what the provider scope holds. Each
 * function fetches its services, makes a controller and hands it to a view that shares ownership,
 * so the controller outlives the function. The login screen gets the account sheet as a callback
 * and can open it without knowing the scope.
 */
#include "features/auth/auth_views.h"

#include "base/deployment.h"
#include "core/matrix/accounts.h"
#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "core/ports/bridge_port.h"
#include "core/router/router.h"
#include "features/auth/account_switcher_controller.h"
#include "features/auth/auth_strings.h"
#include "features/auth/login_controller.h"
#include "platform/launcher.h"
#include "views/auth.h"

namespace ostrel {

const Provider<OperatorSettings> operatorSettingsProvider([](ProviderScope&) {
    return std::make_unique<OperatorSettings>(deployment::operatorHomeserver, deployment::termsPageUrl,
                                              deployment::privacyPageUrl);
});

View loginScreen(ProviderScope& scope) {
    BridgePort& bridges = scope.get(bridgePortProvider);
    // The callback captures `scope` by reference, and the other services are references too, so
    // the scope must outlive the controller made from them.
    const LoginController::Services services{
        .client = activeClient(scope),
        .accounts = scope.get(accountsProvider),
        .launcher = scope.get(launcherProvider),
        .showAccountSwitcher = [&scope] { showAccountSwitcher(scope).detach(); },
        .bridges = bridges};
    // Without a preset the controller starts in sign-in mode with the operator's homeserver filled
    // in.
    const auto preset = bridges.takeLoginPreset();
    return View(views::auth::LoginScreen,
                std::make_shared<LoginController>(services, scope.get(operatorSettingsProvider), preset));
}

Task<> showAccountSwitcher(ProviderScope& scope) {
    Overlays& overlays = scope.get(overlaysProvider);
    const auto controller = std::make_shared<AccountSwitcherController>(scope.get(accountsProvider),
                                                                        scope.get(routerProvider), overlays);
    // This is no coroutine: the sheet's own task is returned, so awaiting it means waiting for the
    // sheet, and the login screen detaches it instead.
    return overlays.showOstrelSheet(View(views::auth::AccountSwitcher, controller), AuthStrings().accounts());
}

}  // namespace ostrel
