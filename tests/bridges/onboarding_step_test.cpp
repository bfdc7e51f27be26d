/*
 * Walks through the bridge step of the first-run screens, where a user may connect a chat network
 * or put it off. The fixture scripts two bridges without logins, starts the app and then puts it
 * into onboarding at the welcome step. From there the tests click through the steps or jump
 * straight to one.
 */
#include "bridges/bridge_fixture.h"
#include "core/bridges/bridge_status.h"
#include "core/l10n/locale_controller.h"
#include "core/onboarding/onboarding_state.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/theme/theme_controller.h"
#include "features/onboarding/onboarding_strings.h"

namespace ostrel::test {
namespace {

class FirstRunBridges : public BridgeFixture {
protected:
    void start() {
        publish({"whatsapp", "telegram"});
        answerWhoAmI("whatsapp", {});
        answerWhoAmI("telegram", {});
        app.start();
        app.get(needsOnboardingProvider).markNeeded();
        app.get(onboardingStepProvider).goTo(OnboardingStep::welcome);
    }

    QString location() { return app.get(routerProvider).location(); }
};

TEST_F(FirstRunBridges, OffersTheNetworksAndGoesOnOnceOneIsConnected) {
    start();
    app->click("Get started");
    app->waitFor("Bring your chats along");
    app->waitFor("Bring your WhatsApp chats into Ostrel");
    app->click("Telegram");
    app->waitFor("Scan a QR code");
    EXPECT_EQ(location(), "/settings/bridges/telegram");
    app.get(routerProvider).pop();
    EXPECT_EQ(location(), kOnboardingLocation);
    app->waitFor("Later");

    // The new answer has to be in place before the status is invalidated, or the refresh could
    // fetch the old one. With a login reported, Continue takes the place of Later.
    answerWhoAmI("telegram", {"+49 151"});
    app.get(bridgeStatusProvider).invalidate(BridgeNetwork::telegram);
    app->waitFor("Telegram connected");
    app->waitUntilGone("Later");
    app->click("Continue");
    app->waitFor("What Ostrel asks for");
    app->click("Back");
    app->click("Back");
    app->waitFor("Get started");
}

TEST_F(FirstRunBridges, Screenshots) {
    start();
    app.get(onboardingStepProvider).goTo(OnboardingStep::whatsapp);
    app->waitFor("Bring your WhatsApp chats into Ostrel");
    app->screenshot("first-run-whatsapp-en-dark-wide");
    app.get(localeControllerProvider).setLocale(StringsDe);
    app.get(themeControllerProvider).setThemeId("daylight");
    app->resize({380, 720});
    // Waiting for the German heading keeps the second picture from being taken before the new
    // language is shown.
    app->waitFor(OnboardingStrings(StringsDe).bridgesHeading());
    app->screenshot("first-run-whatsapp-de-light-narrow");
}

}  // namespace
}  // namespace ostrel::test
