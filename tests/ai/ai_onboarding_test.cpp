/*
 * Takes a fresh user through the AI step of onboarding: the tests fill in the form, press
 * Continue, wait for the heading of the next step and then compare the settings and the secure
 * store with what was typed. A chosen service, a custom address and a missing key are each
 * covered.
 */
#include <gtest/gtest.h>

#include "core/ai/ai_settings.h"
#include "core/onboarding/onboarding_state.h"
#include "features/onboarding/onboarding_strings.h"
#include "platform/secure_store.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

struct FirstRunAi : testing::Test {
    // The app must be running before onboarding is marked as needed, and goTo then skips the
    // earlier steps. Each test starts with the AI heading on screen.
    FirstRunAi() {
        app.start();
        app.get(needsOnboardingProvider).markNeeded();
        app.get(onboardingStepProvider).goTo(OnboardingStep::ai);
        app->waitFor(OnboardingStrings().aiHeading());
    }

    // Reads the store itself and not the settings, so it shows what was really saved. It is empty
    // when there is no entry.
    std::optional<QString> storedKey() {
        return await(app.get(secureStoreProvider).read("ostrel.ai.apiKey"));
    }

    SignedInApp app;
};

TEST_F(FirstRunAi, SavesAKeyForTheChosenService) {
    app->click("OpenRouter");
    // The spaces around the key must not be stored with it.
    app->fill("API key", "  sk-or-first-0123456789 ");
    app->click("Continue");
    app->waitFor("Make it yours");
    // Read as soon as the next step shows, so Continue must have saved before moving on.
    EXPECT_EQ(storedKey(), "sk-or-first-0123456789");
    const AiSettingsController& settings = app.get(aiSettingsProvider);
    EXPECT_EQ(settings.presetId(), "openrouter");
    EXPECT_EQ(settings.boundHost(), QUrl(aiPresetById("openrouter").baseUrl).host());
}

TEST_F(FirstRunAi, ACustomServiceAsksForItsAddressAndEveryServiceForItsModel) {
    // Nothing is chosen yet, which is the custom service: it has no address of its own.
    app->screenshot("onboarding-ai-custom");
    app->fill("Base URL", "https://llm.example.org/v1/");
    app->fill("Model", "local-model");
    app->fill("API key", "sk-custom-0123456789");
    app->click("Continue");
    app->waitFor("Make it yours");
    const AiSettingsController& settings = app.get(aiSettingsProvider);
    EXPECT_EQ(settings.presetId(), "custom");
    // The address is kept as typed, final slash included, while the key is bound to the host
    // alone.
    EXPECT_EQ(settings.baseUrl(), "https://llm.example.org/v1/");
    EXPECT_EQ(settings.model(), "local-model");
    EXPECT_EQ(settings.boundHost(), "llm.example.org");
    EXPECT_TRUE(settings.isConfigured());

    app->click("Back");
    app->waitFor(OnboardingStrings().aiHeading());
    app->click("OpenRouter");
    // A known service brings its address along, so that field goes, but the model still has to be
    // entered.
    app->waitUntilGone("Base URL");
    EXPECT_TRUE(app->shows("Model"));
}

TEST_F(FirstRunAi, IsPassedOverWithoutAKey) {
    // Spaces alone count as no key: the step lets the user pass, and no entry is made, not even an
    // empty one.
    app->fill("API key", "   ");
    app->click("Continue");
    app->waitFor("Make it yours");
    EXPECT_FALSE(storedKey());
    EXPECT_FALSE(app.get(aiSettingsProvider).hasApiKey());
}

}  // namespace
}  // namespace ostrel::test
