#include "features/onboarding/onboarding_views.h"

#include "core/matrix/active_client.h"
#include "core/router/router.h"
#include "features/onboarding/onboarding_controller.h"
#include "features/settings/settings_views.h"

namespace ostrel {

View onboardingScreen(ProviderScope& scope) {
    const OnboardingController::Services services = {
        .pending = scope.get(needsOnboardingProvider),
        .steps = scope.get(onboardingStepProvider),
        .router = scope.get(routerProvider),
        .chatPrefs = scope.get(chatPrefsProvider),
        .rooms = activeClient(scope).rooms(),
    };
    return View("Onboarding/OnboardingScreen",
                std::make_shared<OnboardingController>(services, prominentAccessList(scope)));
}

}  // namespace ostrel
