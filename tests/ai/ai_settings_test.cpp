/*
 * Checks where the AI settings keep the key and to which address it may go. The settings
 * controller works on a preference file in a temporary folder and on a secure store in memory; the
 * key lives in the latter, and the preferences hold a flag that one exists. Opening a second
 * controller on the same stores plays a restart. An address set through the controller takes the
 * key along, while one written straight into the preferences blocks the key until it is confirmed.
 */
#include "core/ai/ai_settings.h"

#include <gmock/gmock.h>

#include "ai/ai_stand_in.h"
#include "base/files.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"
#include "support/await.h"
#include "support/fake_clock.h"

namespace ostrel::test {
namespace {

using testing::ElementsAre;

/// The system's store, in memory; it can be made to fail like a locked one.
class MemorySecureStore final : public SecureStore {
public:
    // A missing key is nullopt, which keeps it apart from a stored empty text. Only reading looks
    // at the failing switch. The arguments are taken by value because a coroutine may run on after
    // the caller's strings are gone.
    Task<std::optional<QString>> read(QString key) override {
        if (failing) throw SecureStoreError("Locked");
        co_return values.contains(key) ? std::optional(values[key]) : std::nullopt;
    }
    Task<> write(QString key, QString value) override {
        values[key] = value;
        co_return;
    }
    Task<> remove(QString key) override {
        values.remove(key);
        co_return;
    }

    QMap<QString, QString> values;
    bool failing = false;
};

struct AiSettings : testing::Test {
    // Each call gives a new controller on the same preferences and keys, so it has to find again
    // what an earlier one saved.
    std::unique_ptr<AiSettingsController> open() {
        return std::make_unique<AiSettingsController>(*prefs, keys, http, clock);
    }

    /// The key saved for the first service, with a model: configured.
    void configure(AiSettingsController& settings) {
        await(settings.setBaseUrl(first.baseUrl().toString()));
        await(settings.setModel("gpt"));
        // The blanks are there on purpose: the key must be stored without them.
        await(settings.setApiKey("  sk-secret  "));
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(settings.isConfigured());
    }

    // The order matters: the preferences take their path from the folder, and the key store refers
    // to the secrets, so each must come after what it uses.
    QTemporaryDir folder;
    std::unique_ptr<PreferenceStore> prefs = PreferenceStore::open(folder.filePath("prefs.json"));
    MemorySecureStore secrets;
    AiKeyStore keys{secrets};
    FakeClock clock;
    NetworkHttpClient http{clock};
    AiStandIn first;
    AiStandIn second;
};

TEST_F(AiSettings, TheKeyStaysInTheSecureStoreAndOnlyItsFlagInThePreferences) {
    auto settings = open();
    configure(*settings);
    EXPECT_EQ(secrets.values["ostrel.ai.apiKey"], "sk-secret");
    EXPECT_EQ(prefs->getBool("ostrel.ai.hasApiKey"), true);
    // Written out first, because a file not yet up to date would pass the next check without
    // proving anything.
    await(prefs->flush());
    EXPECT_FALSE(readFile(folder.filePath("prefs.json")).contains("sk-secret"));

    auto again = open();
    // The key is read from the store after construction, so a new controller is not configured
    // straight away.
    ASSERT_TRUE(eventually([&] { return again->isConfigured(); }));

    // A key of nothing but blanks counts as none: the stored one is removed and the flag cleared.
    await(again->setApiKey("   "));
    EXPECT_FALSE(secrets.values.contains("ostrel.ai.apiKey"));
    EXPECT_EQ(prefs->getBool("ostrel.ai.hasApiKey"), false);
}

TEST_F(AiSettings, ABaseUrlFromElsewhereGetsNoKeyUntilConfirmedHere) {
    auto settings = open();
    configure(*settings);
    // The lists differ in length so that the number from testConnection tells which service
    // answered, 3 for the first and 1 for the second.
    first.listModels({"a", "b", "c"});
    second.listModels({"x"});
    // Without a key of its own the test uses the saved one.
    EXPECT_EQ(await(settings->testConnection(std::nullopt, first.baseUrl().toString())), 3);

    // As the settings sync writes what another device or the homeserver sent.
    prefs->setString("ostrel.ai.baseUrl", second.baseUrl().toString() + "/");
    // The controller notices the change in the preferences without being opened again.
    EXPECT_FALSE(settings->isConfigured());
    EXPECT_TRUE(settings->awaitsConfirmation());
    EXPECT_FALSE(await(settings->buildProvider()));
    EXPECT_THROW(await(settings->testConnection(std::nullopt, second.baseUrl().toString())), AiException);
    auto restarted = open();
    // Waits for keyLoaded, since isConfigured stays false here even with the key read. Without the
    // wait, the missing provider below could simply mean that the key was not there yet.
    ASSERT_TRUE(eventually([&] { return restarted->config().keyLoaded; }));
    EXPECT_TRUE(restarted->awaitsConfirmation());
    EXPECT_FALSE(await(restarted->buildProvider()));
    EXPECT_TRUE(second.server.requests().isEmpty());

    // Nor does a key typed while the warning shows: tried, it goes only to an address typed here, and
    // saved, it stays with the one chosen here.
    EXPECT_THROW(await(restarted->testConnection("sk-typed", second.baseUrl().toString())), AiException);
    EXPECT_EQ(await(restarted->testConnection("sk-typed", first.baseUrl().toString())), 3);
    EXPECT_EQ(first.server.requests().last().headers["authorization"], "Bearer sk-typed");
    // Saving a new key does not confirm the address.
    await(restarted->setApiKey("sk-new"));
    EXPECT_TRUE(restarted->awaitsConfirmation());
    EXPECT_FALSE(await(restarted->buildProvider()));
    EXPECT_EQ(restarted->boundHost(), first.baseUrl().host());
    EXPECT_TRUE(second.server.requests().isEmpty());

    await(restarted->confirmBaseUrl());
    EXPECT_TRUE(restarted->isConfigured());
    // After confirmation the saved key may go there, and the one answer of the second service
    // shows that it did.
    EXPECT_EQ(await(restarted->testConnection(std::nullopt, second.baseUrl().toString())), 1);
    // The first request this service received at all, so no earlier one carried a key.
    EXPECT_EQ(second.server.requests().value(0).headers["authorization"], "Bearer sk-new");
}

TEST_F(AiSettings, ABaseUrlChosenHereTakesTheKeyAlong) {
    auto settings = open();
    configure(*settings);
    await(settings->setBaseUrl(second.baseUrl().toString()));
    EXPECT_TRUE(settings->isConfigured());
    await(settings->setPreset("requesty"));
    EXPECT_TRUE(settings->isConfigured());
    EXPECT_EQ(settings->boundHost(), QUrl(aiPresetById("requesty").baseUrl).host());
}

TEST_F(AiSettings, PresetsFillTheBaseUrlExceptCustom) {
    prefs->setString("ostrel.ai.presetId", "openrouter");
    auto settings = open();
    EXPECT_EQ(settings->baseUrl(), "");
    // Already the chosen preset, so choosing it again leaves the address empty.
    await(settings->setPreset("openrouter"));
    EXPECT_EQ(settings->baseUrl(), "") << "The chosen preset writes nothing";
    await(settings->setPreset("nanogpt"));
    // "custom" has no address to fill in and keeps the one of the preset before it.
    await(settings->setPreset("custom"));
    EXPECT_EQ(settings->baseUrl(), aiPresetById("nanogpt").baseUrl);
    await(settings->setPreset("requesty"));
    EXPECT_EQ(prefs->getString("ostrel.ai.baseUrl"), aiPresetById("requesty").baseUrl);
    // An id that matches no preset is read as "custom".
    prefs->setString("ostrel.ai.presetId", "gone");
    EXPECT_EQ(settings->presetId(), "custom");
}

TEST_F(AiSettings, ALockedStoreKeepsTheKeyAndIsAskedAgain) {
    auto settings = open();
    configure(*settings);
    secrets.failing = true;
    auto locked = open();
    // Lets the read started on opening run into the failure first.
    settle();
    // The flag in the preferences still says that a key exists, while being configured takes the
    // key itself.
    EXPECT_TRUE(locked->hasApiKey());
    EXPECT_FALSE(locked->isConfigured());
    secrets.failing = false;
    // The failure is not remembered: the same controller asks the store again and becomes
    // configured.
    EXPECT_EQ(await(locked->readApiKey()), "sk-secret");
    EXPECT_TRUE(locked->isConfigured());
}

TEST_F(AiSettings, ForgettingClearsAllButTheMutes) {
    auto settings = open();
    configure(*settings);
    AiRoomMutesController mutes(*prefs);
    // Added out of order and one of them twice; the list is stored sorted, with each room once.
    for (const char* room : {"!b:x", "!a:x", "!b:x"}) mutes.setMuted(QString::fromLatin1(room), true);
    EXPECT_THAT(prefs->getStringList("ostrel.ai.mutedRooms").value_or(QStringList()),
                ElementsAre(u"!a:x", u"!b:x"));

    await(settings->clearAll());
    // Equal to a fresh configuration except for keyLoaded: that there is no key is known and need
    // not be read again.
    EXPECT_EQ(settings->config(), AiProviderConfig{.keyLoaded = true});
    EXPECT_TRUE(secrets.values.isEmpty());
    EXPECT_TRUE(mutes.isMuted("!a:x"));
    mutes.setMuted("!a:x", false);
    mutes.setMuted("!b:x", false);
    // The last room to be unmuted takes the whole entry with it, leaving no empty list behind.
    EXPECT_FALSE(prefs->contains("ostrel.ai.mutedRooms"));
}

}  // namespace
}  // namespace ostrel::test
