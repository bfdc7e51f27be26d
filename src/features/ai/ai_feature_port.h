#pragma once

#include "core/ports/ai_port.h"

namespace ostrel {

class AiSettingsController;

/// What earlier features reach of the AI assistant: translation in the message menu, and suggestions in the
/// composer.
class AiFeaturePort final : public AiPort {
public:
    explicit AiFeaturePort(ProviderScope& scope);

    bool isInstalled() const override { return true; }
    bool isConfigured() const override;
    std::optional<QString> model() const override;
    Task<> showTranslation(QString text) override;
    std::unique_ptr<ComposerSuggestions> makeSuggestions(ComposerAccess& composer) override;

private:
    ProviderScope& _scope;
    AiSettingsController& _settings;
};

}  // namespace ostrel
