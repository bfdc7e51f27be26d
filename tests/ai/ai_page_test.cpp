#include <gtest/gtest.h>

#include "ai/ai_stand_in.h"
#include "core/ai/ai_presets.h"
#include "core/ai/ai_settings.h"
#include "core/l10n/locale_controller.h"
#include "core/prefs/sync/settings_sync.h"
#include "core/prefs/sync/settings_sync_switch.h"
#include "core/theme/theme_controller.h"
#include "features/ai/ai_strings.h"
#include "platform/secure_store.h"
#include "settings/settings_fixture.h"

namespace ostrel::test {
namespace {

// Appended to the user's path to read back what the settings sync uploaded.
const QString kAccountData = "/account_data/dev.ostrel.settings";

// The app, the clock and the preference store come from SettingsDevice; this class adds the page
// and the service it talks to.
class AiPage : public testing::Test, public SettingsDevice {
protected:
    void open() {
        app.start();
        app.go("/settings/ai");
        app->waitFor(texts.pageTitle());
    }

    /// Types into a field and lets its save run.
    void enter(const QString& field, const QString& text) {
        app->fill(field, text);
        // Without this step the pause would not end, as the clock stands still by itself.
        clock->advance(500ms);
    }

    std::optional<QString> storedKey() {
        return await(app.get(secureStoreProvider).read("ostrel.ai.apiKey"));
    }

    const AiStrings texts;
    AiStandIn service;
};

TEST_F(AiPage, ATypedKeyIsTriedThenSavedOnlyInTheSecureStore) {
    service.listModels({"gpt-a", "gpt-b", "gpt-c"});
    open();
    // Sync is on before anything is typed, so a key that leaked into the synced settings would be
    // uploaded and found below.
    app.scope().hold(settingsSyncSwitchProvider, &app.client())->set(true);
    enter(texts.baseUrl(), service.baseUrl().toString());
    app->fill(texts.apiKey(), "sk-typed-0123456789");
    app->click(texts.testConnection());
    app->waitFor("Connected — 3 models available.");
    // The test uses the key straight from the field; the check after it shows that trying a key
    // does not save it.
    EXPECT_EQ(service.server.requests("GET", "/v1/models").value(0).headers["authorization"],
              "Bearer sk-typed-0123456789");
    EXPECT_FALSE(storedKey());

    app->click(texts.saveKey());
    app->waitFor(texts.keySavedSnack());
    EXPECT_EQ(storedKey(), "sk-typed-0123456789");
    app->waitFor(texts.keySaved());
    enter(texts.model(), "gpt-b");
    EXPECT_TRUE(app.get(aiSettingsProvider).isConfigured());
    app.go("/settings");
    app->waitFor("Suggestions on · gpt-b");

    clock->advance(SettingsSync::kRoundDelay);
    // tryRequest is used while polling because there may be no account data before the first
    // upload. Once the model is there, the whole content is fetched.
    ASSERT_TRUE(eventually([&] {
        return app.user.tryRequest("GET", "v3/user/" + percentEncoded(app.user.id) + kAccountData)
            .body["settings"]["ostrel.ai.model"]
            .exists();
    }));
    const Json uploaded = app.user.request("GET", "v3/user/" + percentEncoded(app.user.id) + kAccountData);
    // Searches the full text, so the key would be found under whatever name it was uploaded. The
    // address being present proves that the AI settings did go up.
    EXPECT_FALSE(uploaded.serialize().contains("sk-typed"));
    EXPECT_TRUE(uploaded["settings"]["ostrel.ai.baseUrl"].exists());
    // The key must not be in the ordinary preferences either, again whatever the name.
    for (const QString& key : store().keys()) EXPECT_NE(store().getString(key), "sk-typed-0123456789");
    await(store().flush());
}

TEST_F(AiPage, ABaseUrlFromTheServerGetsTheKeyOnlyOnceConfirmedHere) {
    AiStandIn elsewhere;
    elsewhere.listModels({"x"});
    service.listModels({"a"});
    open();
    enter(texts.baseUrl(), service.baseUrl().toString());
    enter(texts.model(), "a");
    app->fill(texts.apiKey(), "sk-mine-0123456789");
    app->press(Qt::Key_Return);
    // From here the first key belongs to the first service, which is what the change of address is
    // measured against.
    app->waitFor(texts.keySavedSnack());
    ASSERT_TRUE(app.get(aiSettingsProvider).isConfigured());

    // What another device, or the homeserver, put into the synced settings.
    store().setString("ostrel.ai.baseUrl", elsewhere.baseUrl().toString());
    const QString host = elsewhere.baseUrl().host();
    app->waitFor(texts.hostChanged(host, service.baseUrl().host()));
    EXPECT_FALSE(app.get(aiSettingsProvider).isConfigured());
    // Leaving and reopening the page must not count as consent: the test button still refuses.
    app.go("/settings");
    app.go("/settings/ai");
    app->click(texts.testConnection());
    app->waitFor("Confirm the new address above before a key goes there.");
    // Nor does a key typed now, tried or saved.
    app->fill(texts.apiKey(), "sk-typed-0123456789");
    app->click(texts.testConnection());
    app->waitFor("Confirm the new address above before a key goes there.");
    // Saving a new key is allowed but does not confirm the address, so the notice stays.
    app->press(Qt::Key_Return);
    app->waitFor(texts.keySavedSnack());
    EXPECT_TRUE(app->shows(texts.hostChanged(host, service.baseUrl().host())));
    // Covers all attempts so far, with the stored key as well as the typed one.
    EXPECT_TRUE(elsewhere.server.requests().isEmpty());

    app->click(texts.useHost(host));
    // The button disappears once the confirmation is through; testing the connection earlier could
    // still be refused.
    app->waitUntilGone(texts.useHost(host));
    app->click(texts.testConnection());
    app->waitFor("Connected — 1 model available.");
    // The very first request to this service comes after the confirmation and carries the key
    // saved last, not the one it replaced.
    EXPECT_EQ(elsewhere.server.requests().value(0).headers["authorization"], "Bearer sk-typed-0123456789");
}

TEST_F(AiPage, AnEditIsKeptWhenThePageClosesAtOnce) {
    open();
    // Filled without moving the clock, so the save is still pending when the page closes and has
    // to be made then.
    app->fill(texts.model(), "quick-model");
    app.go("/settings");
    app->waitFor("Settings");
    EXPECT_TRUE(eventually([&] { return app.get(aiSettingsProvider).model() == u"quick-model"; }));
    EXPECT_EQ(store().getString("ostrel.ai.model"), u"quick-model"_qs);
}

TEST_F(AiPage, TheKeyPageOfTheChosenServiceOpensOrSaysSoInTheWindowsLanguage) {
    open();
    const AiPreset& preset = aiPresetById("openrouter");
    app->click(preset.label);
    app->waitFor(preset.docsUrl);
    app->click(texts.getKey());
    // The launcher records the address, so no browser is needed.
    EXPECT_EQ(app.profile().launcher->urls.value(0), QUrl(preset.docsUrl));

    app.get(localeControllerProvider).setLocale(StringsDe);
    // The launcher now refuses, and the page must say so in German, naming the host only.
    app.profile().launcher->accepts = false;
    const AiStrings german(StringsDe);
    app->click(german.getKey());
    app->waitFor(german.docsNotOpened(QUrl(preset.docsUrl).host()));
}

TEST_F(AiPage, Screenshots) {
    service.listModels({"a"});
    open();
    for (const Strings strings : kSupportedLocales) {
        // One round per language covers both layouts: German is taken narrow and light, the others
        // wide and dark.
        const bool narrow = strings.isGerman();
        app.get(localeControllerProvider).setLocale(strings);
        app.get(themeControllerProvider).setThemeId(narrow ? QString("daylight") : QString("navy"));
        app->resize(narrow ? QSize(380, 720) : QSize(1280, 720));
        app.go("/settings");
        app.go("/settings/ai");
        const AiStrings local(strings);
        app->fill(local.baseUrl(), service.baseUrl().toString());
        app->fill(local.apiKey(), "sk-shot-0123456789");
        app->click(local.testConnection());
        // The German text is written out to pin down the singular form for a single model.
        app->waitFor(strings.isGerman() ? u"Verbunden — 1 Modell verfügbar."_qs : local.connected(1));
        app->screenshot("ai-page-" + strings.languageCode());
        app->centreOf(local.noMutedChats());
        app->screenshot("ai-page-style-" + strings.languageCode());
    }
}

}  // namespace
}  // namespace ostrel::test
