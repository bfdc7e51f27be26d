/*
 * Holds the fixed table of AI services and finds an entry by its id.
 */
#include "core/ai/ai_presets.h"

#include <algorithm>
#include <vector>

#include "base/deployment.h"

namespace ostrel {

std::span<const AiPreset> aiPresets() {
    // Built on the first call and never changed, so the span and the references into it stay valid
    // for later use.
    static const std::vector<AiPreset> kPresets{
        {"requesty", "Requesty", deployment::requestyApiUrl, deployment::requestyDocsUrl,
         "openai/gpt-4o-mini"},
        {"nanogpt", "NanoGPT", deployment::nanoGptApiUrl, deployment::nanoGptDocsUrl, "chatgpt-4o-latest"},
        {"openrouter", "OpenRouter", deployment::openRouterApiUrl, deployment::openRouterDocsUrl,
         "openai/gpt-4o-mini"},
        {kCustomAiPreset, "Custom", QString(), deployment::aiApiReferenceUrl, "model-id"},
    };
    return kPresets;
}

const AiPreset& aiPresetById(const QString& id) {
    const auto presets = aiPresets();
    const auto found = std::ranges::find(presets, id, &AiPreset::id);
    // The fallback is whatever stands last, so the custom entry has to stay at the end of the
    // table.
    return found == presets.end() ? presets.back() : *found;
}

}  // namespace ostrel
