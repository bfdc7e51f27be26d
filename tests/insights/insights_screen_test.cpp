/*
 * Drives the insights screen in a signed-in app against a real homeserver that sits behind a
 * counting proxy. The fixture prepares one shared room with a known number of messages, and the
 * tests read the resulting figures from the screen. They cover switching insights on and off,
 * changing the account, asking a question with the keyboard, and the look in each language and
 * width.
 */
#include <gtest/gtest.h>

#include "ai/ai_stand_in.h"
#include "core/ai/ai_settings.h"
#include "core/l10n/locale_controller.h"
#include "core/theme/theme.h"
#include "core/theme/theme_controller.h"
#include "features/insights/insights_aktiv.h"
#include "features/insights/insights_strings.h"
#include "features/insights/kommunikations_statistik_controller.h"
#include "support/scripted_server.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

const InsightsStrings kTexts(StringsEn);

class Insights : public ::testing::Test {
protected:
    // The expected figures come from here: three own messages and one from the friend make 4, of
    // which 75 % are own. "Bye" lies in a room that was left and must not raise them. The friend
    // joins before sending, as the server would refuse the message otherwise.
    Insights() {
        lunch = app.user.createRoom(Json::object({{"name", "Lunch"}}));
        app.user.invite(lunch, friendly.id);
        friendly.join(lunch);
        for (const QString& text : QStringList{"Pizza?", "Or pasta?", "Noon!"})
            app.user.sendText(lunch, text);
        friendly.sendText(lunch, "Pizza.");
        const QString left = app.user.createRoom(Json::object({{"name", "Gone"}}));
        app.user.sendText(left, "Bye");
        app.user.leave(left);
    }

    // Members are built in this order: the app needs the proxy's address, and the constructor body
    // needs the app's user and the friend.
    ScriptedServer proxy{{.upstream = sharedHomeserver()}};
    SignedInApp app{{.via = proxy.url()}};
    const RawUser friendly = RawUser::create("kim");
    QString lunch;
};

TEST_F(Insights, CountTheStoredMessagesOfTheActiveAccountOnly) {
    app.start();
    app.room(lunch);
    app.go("/insights");
    app->waitFor(kTexts.noInsights());
    app->click(kTexts.turnOn());
    app->waitFor(kTexts.own(3, 75));
    app->waitFor(kTexts.others(1));
    app->waitFor("Lunch");
    app->waitFor(kTexts.messages(4));
    EXPECT_EQ(proxy.count("GET", "/messages"), 0) << "history was fetched";

    KommunikationsStatistikController& statistics = app.get(kommunikationsStatistikProvider);
    // The friend sees the same room from the other side: one own message of four, hence 25 %.
    app.addAccount(friendly);
    // Having no figures yet is fine right after the change; still showing the first account's 3 is
    // not.
    EXPECT_FALSE(statistics.statistik() && statistics.statistik()->eigene == 3)
        << "the other account's numbers";
    app.go("/insights");
    app->click(kTexts.refresh());
    app->waitFor(kTexts.own(1, 25));

    app->click(kTexts.enable());
    app->waitFor(kTexts.noInsights());
    // Switching off has to drop the computed figures as well, not merely hide them.
    EXPECT_FALSE(statistics.statistik());
}

TEST_F(Insights, ReturnAsksTheQuestionAndTheAnswerShowsBelowIt) {
    AiStandIn service;
    service.reply("You wrote most about lunch.");
    app.start();
    AiSettingsController& settings = app.get(aiSettingsProvider);
    await(settings.setBaseUrl(service.baseUrl().toString()));
    await(settings.setModel("gpt"));
    await(settings.setApiKey("sk-insights-0123456789"));
    app.get(insightsAktivProvider).setAktiv(true);
    app.go("/insights");
    app->waitFor(kTexts.own(3, 75));
    app->fill(kTexts.askHint(), "What did I talk about?");
    app->press(Qt::Key_Return);
    app->waitFor("You wrote most about lunch.");
    ASSERT_EQ(service.completions().size(), 1);
    EXPECT_TRUE(service.completions().front().body.contains("Question: What did I talk about?"));
}

TEST_F(Insights, Screenshots) {
    app.start();
    app.room(lunch);
    for (const Strings strings : kSupportedLocales) {
        const InsightsStrings texts(strings);
        app.get(localeControllerProvider).setLocale(strings);
        for (const bool narrow : {false, true}) {
            const QString suffix = u'-' + strings.languageCode() + (narrow ? u"-narrow"_qs : u"-wide"_qs);
            app.get(themeControllerProvider).setThemeId(narrow ? QString("daylight") : QString("navy"));
            // The theme may change a little later, so wait for it: narrow goes with the light
            // theme and wide with the dark one.
            ASSERT_TRUE(eventually([&] { return app.get(themeProvider).isDark() != narrow; }));
            app->resize(narrow ? QSize(380, 900) : QSize(1280, 900));
            // The pass before left insights switched on, and the first picture needs them off.
            app.get(insightsAktivProvider).setAktiv(false);
            app.go("/insights");
            app->waitFor(texts.noInsights());
            app->screenshot("insights-off" + suffix);
            app->click(texts.turnOn());
            app->waitFor(texts.own(3, 75));
            app->screenshot("insights" + suffix);
        }
    }
}

}  // namespace
}  // namespace ostrel::test
