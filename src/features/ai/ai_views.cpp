/*
 * Builds the AI settings page: a view paired with a new controller, which gets its services from
 * the provider scope.
 */
#include "features/ai/ai_views.h"

#include "core/ai/style_learning.h"
#include "core/jobs/jobs.h"
#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "core/ports/transcription_port.h"
#include "core/prefs/chat_prefs.h"
#include "features/ai/settings/ai_settings_page.h"
#include "platform/launcher.h"
#include "views/ai.h"

namespace ostrel {

// Each call makes a controller of its own. The client and the voice section are asked for once, as
// the page is built. Designated initialisers must follow the order in which Services declares its
// fields.
View aiSettingsScreen(ProviderScope& scope) {
    return View(views::ai::AiSettingsScreen,
                std::make_shared<AiSettingsPageController>(AiSettingsPageController::Services{
                    .settings = scope.get(aiSettingsProvider),
                    .mutes = scope.get(aiRoomMutesProvider),
                    .style = scope.get(styleLearningProvider),
                    .chatPrefs = scope.get(chatPrefsProvider),
                    .overlays = scope.get(overlaysProvider),
                    .jobs = scope.get(jobsProvider),
                    .launcher = scope.get(launcherProvider),
                    .clock = scope.get(clockProvider),
                    .client = activeClient(scope),
                    .voiceSection = scope.get(transcriptionPortProvider).voiceSettings(),
                }));
}

}  // namespace ostrel
