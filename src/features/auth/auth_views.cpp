#include "features/auth/auth_views.h"

#include "base/deployment.h"
#include "core/matrix/accounts.h"
#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "core/router/router.h"
#include "features/auth/account_switcher_controller.h"
#include "features/auth/auth_strings.h"
#include "features/auth/login_controller.h"
#include "platform/launcher.h"

namespace ostrel {

const Provider<LoginSeams> loginSeamsProvider([](ProviderScope&) { return std::make_unique<LoginSeams>(); });

const Provider<OperatorSettings> operatorSettingsProvider([](ProviderScope&) {
    return std::make_unique<OperatorSettings>(deployment::operatorHomeserver, deployment::termsPageUrl,
                                              deployment::privacyPageUrl);
});

View loginScreen(ProviderScope& scope) {
    const LoginSeams& seams = scope.get(loginSeamsProvider);
    const LoginController::Services services{
        .client = activeClient(scope),
        .accounts = scope.get(accountsProvider),
        .launcher = scope.get(launcherProvider),
        .showAccountSwitcher = [&scope] { showAccountSwitcher(scope).detach(); },
        .startWithInstantAccount = seams.startWithInstantAccount};
    const auto preset = seams.takeLoginPreset ? seams.takeLoginPreset() : std::nullopt;
    return View("Auth/LoginScreen",
                std::make_shared<LoginController>(services, scope.get(operatorSettingsProvider), preset));
}

Task<> showAccountSwitcher(ProviderScope& scope) {
    Overlays& overlays = scope.get(overlaysProvider);
    const auto controller = std::make_shared<AccountSwitcherController>(scope.get(accountsProvider),
                                                                        scope.get(routerProvider), overlays);
    return overlays.showOstrelSheet(View("Auth/AccountSwitcher", controller), AuthStrings().accounts());
}

}  // namespace ostrel
