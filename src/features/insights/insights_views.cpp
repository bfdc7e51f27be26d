/*
 * Assembles the insights screen from the scope's services, giving the same statistics controller
 * to the screen's controller and to the question box.
 */
#include "features/insights/insights_views.h"

#include "core/ai/ai_settings.h"
#include "core/matrix/active_client.h"
#include "core/router/router.h"
#include "features/insights/insights_aktiv.h"
#include "features/insights/insights_controller.h"
#include "views/insights.h"

namespace ostrel {

View insightsScreen(ProviderScope& scope) {
    KommunikationsStatistikController& statistik = scope.get(kommunikationsStatistikProvider);
    // Created without a parent; `InsightsController` takes it over as its child and so ends its
    // life.
    auto* frage = new KommunikationsFrageController(scope.get(aiSettingsProvider), statistik,
                                                    activeClient(scope), scope.get(routerProvider));
    return View(views::insights::InsightsScreen,
                std::make_shared<InsightsController>(scope.get(insightsAktivProvider), statistik,
                                                     activeClient(scope), frage));
}

}  // namespace ostrel
