/*
 * Answers for the AI features through a port, taking what it needs from the provider scope. The
 * settings are looked up once, at construction, and their changes go on as the port's own signal.
 * Other services are looked up when a dialog or a set of suggestions is made.
 */
#include "features/ai/ai_feature_port.h"

#include "core/ai/ai_settings.h"
#include "core/ai/style_learning.h"
#include "core/overlays/overlays.h"
#include "core/ports/transcription_port.h"
#include "core/prefs/chat_prefs.h"
#include "features/ai/chat/composer_suggestions.h"
#include "features/ai/translation/translation_dialog.h"
#include "features/chat/base/chat_controller.h"
#include "features/chat/suggestion_cache.h"
#include "views/ai.h"

namespace ostrel {

AiFeaturePort::AiFeaturePort(ProviderScope& scope) : _scope(scope), _settings(scope.get(aiSettingsProvider)) {
    connect(&_settings, &AiSettingsController::changed, this, &Port::changed);
}

bool AiFeaturePort::isConfigured() const {
    return _settings.isConfigured();
}

// Without a configured AI there is no model to name, whatever the settings hold.
std::optional<QString> AiFeaturePort::model() const {
    return isConfigured() ? std::optional(_settings.model()) : std::nullopt;
}

Task<> AiFeaturePort::showTranslation(QString text) {
    Overlays& overlays = _scope.get(overlaysProvider);
    // The text is a parameter by value, so the coroutine owns it while the dialog is awaited.
    co_await overlays.showDialog(
        View(views::ai::TranslationDialog,
             std::make_shared<TranslationDialogController>(_settings, overlays, text)));
}

std::unique_ptr<ComposerSuggestions> AiFeaturePort::makeSuggestions(ComposerAccess& composer) {
    // transcriptOf looks up its port once, here, and captures a reference, so the port must
    // outlive the suggestions.
    const AiComposerSuggestions::Services services{
        .chips = {.suggester = _scope.get(replySuggesterProvider),
                  .style = _scope.get(styleLearningProvider),
                  .cache = _scope.get(suggestionCacheProvider),
                  .settings = _settings,
                  .mutes = _scope.get(aiRoomMutesProvider),
                  .prefs = _scope.get(chatPrefsProvider),
                  .clock = _scope.get(clockProvider)},
        .mutes = _scope.get(aiRoomMutesProvider),
        .overlays = _scope.get(overlaysProvider),
        .transcriptOf = [&port = _scope.get(transcriptionPortProvider)](
                            const matrix::EventId& event) { return port.cachedText(event); },
    };
    // The suggestions keep this shared pointer, and with it the chat's controller, for as long as
    // they live.
    return std::make_unique<AiComposerSuggestions>(services, composer, holdChat(_scope, composer.room()));
}

}  // namespace ostrel
