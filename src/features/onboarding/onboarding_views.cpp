/*
 * Puts together the first-run screen: the services are looked up in the scope, handed to one
 * controller along with the access list, and the view is built around that controller.
 */
#include "features/onboarding/onboarding_views.h"

#include "core/ai/ai_settings.h"
#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "core/ports/bridge_port.h"
#include "core/router/router.h"
#include "features/onboarding/onboarding_controller.h"
#include "features/settings/settings_views.h"
#include "views/onboarding.h"

namespace ostrel {

View onboardingScreen(ProviderScope& scope) {
    // Most fields are references, so what the scope hands out here has to outlive the controller
    // that keeps them.
    const OnboardingController::Services services = {
        .pending = scope.get(needsOnboardingProvider),
        .steps = scope.get(onboardingStepProvider),
        .router = scope.get(routerProvider),
        .chatPrefs = scope.get(chatPrefsProvider),
        .rooms = activeClient(scope).rooms(),
        .ai = scope.get(aiSettingsProvider),
        .overlays = scope.get(overlaysProvider),
        .bridges = scope.get(bridgePortProvider),
    };
    return View(views::onboarding::OnboardingScreen,
                std::make_shared<OnboardingController>(services, prominentAccessList(scope)));
}

}  // namespace ostrel
