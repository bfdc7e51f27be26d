#include <gtest/gtest.h>

#include "ai/ai_stand_in.h"
#include "core/ai/ai_errors_strings.h"
#include "core/ai/ai_settings.h"
#include "core/l10n/locale_controller.h"
#include "core/overlays/overlays.h"
#include "core/prefs/chat_prefs.h"
#include "core/theme/theme_controller.h"
#include "features/ai/ai_strings.h"
#include "features/chat/actions/action_strings.h"
#include "features/chat/composer/composer_strings.h"
#include "platform/preference_store.h"
#include "support/fake_clock.h"
#include "window/signed_in_app.h"
#include "window/staged_room.h"

namespace ostrel::test {
namespace {

// Covers the clean-up of a reply: the markers "1." and "2)" go, the time 10:30 stays, and the
// introductory third line is dropped. "Third one" comes last, so tests wait for it to know that
// the chips are complete.
const QString kReply = "1. Sure thing!\n2) See you at 10:30\nSure, here are three\nThird one";

class AiChat : public testing::Test {
protected:
    // Runs after all members are built, so the app has already started when the service is set up.
    AiChat() {
        AiSettingsController& settings = app.get(aiSettingsProvider);
        await(settings.setBaseUrl(service.baseUrl().toString()));
        await(settings.setModel("gpt"));
        await(settings.setApiKey("sk-chat-0123456789"));
        room.time = clock->now().addSecs(-600);
    }

    /// Opens the room once its messages are there.
    void open(int messages = 55) {
        // Messages count from 0, so 55 of them end with "Message 54". That is more than the 40 a
        // prompt takes, which lets a test see the cut.
        room.sayMany(messages);
        room.deliver();
        app.openRoom(room.id.toString());
    }

    /// Lets the chips' pause of quiet pass.
    void awaitChips() {
        // The alarm must exist before the clock moves. Advancing too early would pass nothing, and
        // the chips would then wait on a clock that stands still.
        ASSERT_TRUE(eventually([&] { return clock->hasAlarmIn(800ms); }));
        clock->advance(800ms);
    }

    // Entry 0 of the messages is the system prompt and entry 1 the user's. An index past the last
    // request yields a default value instead of failing, so the prompt comes out empty.
    QString userPrompt(qsizetype index = 0) const {
        return service.completions().value(index).json()["messages"].at(1)["content"].toString();
    }

    // Declared before the app, whose prepare step puts it in place of the real clock.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime::currentDateTime());
    AiStandIn service;
    SignedInApp app{{.prepare = [this](ProviderScope& scope) { scope.override(clockProvider, clock); }}};
    // The comma expression starts the app first, because the room needs the client of the running
    // app.
    StagedRoom room{(app.start(), app.client())};
    const AiStrings texts;
};

TEST_F(AiChat, ChipsAnswerTheNewestMessageAfterAQuietMomentAndFillTheComposer) {
    service.reply(kReply);
    open();
    // Scrolled back, all 55 are loaded; the newest 40 of them go.
    for (int i = 0; i < 10 && !app->shows("Message 0"); ++i) app->scroll(app->centreOf("Messages"), 10);
    app->waitFor("Message 0");
    ASSERT_TRUE(eventually([&] { return clock->hasAlarmIn(800ms); }));
    // One millisecond short of the 800ms nothing may have been sent; the next one sets off the
    // request.
    clock->advance(799ms);
    EXPECT_TRUE(service.completions().isEmpty());
    clock->advance(1ms);
    app->waitFor("Sure thing!");
    app->waitFor("See you at 10:30");
    app->waitFor("Third one");
    EXPECT_FALSE(app->shows("Sure, here are three"));

    const Json body = service.completions().value(0).json();
    EXPECT_EQ(body["max_tokens"].toInt(), 1200);
    EXPECT_DOUBLE_EQ(body["temperature"].toDouble(), 0.8);
    const QString prompt = userPrompt();
    // The newest 40 of the messages 0 to 54 are 15 to 54, so 15 is the oldest one sent and 14 is
    // left out. They go in order, oldest first.
    EXPECT_TRUE(prompt.contains(u"Bo: Message 15\n"));
    EXPECT_FALSE(prompt.contains(u": Message 14\n"));
    EXPECT_LT(prompt.indexOf(u"Message 15"), prompt.indexOf(u"Message 54"));
    EXPECT_TRUE(prompt.contains(u"The newest message from someone else: Ann Meyer: Message 54"));

    app->click("Sure thing!");
    app->waitUntilGone(texts.hideSuggestions());
    // Picking a chip fills the composer from the reply already there and asks for nothing new.
    EXPECT_EQ(service.completions().size(), 1);
}

TEST_F(AiChat, WithSuggestionsOnlyWhenAskedNothingGoesToTheServiceUntilAsked) {
    service.reply(kReply);
    // Set before the room opens, or the chips could already be waiting to ask.
    app.get(chatPrefsProvider).setAiSuggestAutomatically(false);
    open(3);
    app->waitFor("Message 2");
    clock->advance(10s);
    // A request would travel over a real connection, so its absence is watched for two real
    // seconds after the fake ten.
    EXPECT_FALSE(eventually([&] { return !service.completions().isEmpty(); }, 2s));
    app->click(ComposerStrings().suggestReply());
    app->waitFor(texts.suggestedReplies());
    EXPECT_TRUE(eventually([&] { return service.completions().size() == 1; }));
}

TEST_F(AiChat, TheTimelineStaysPutWhenTheChipsCome) {
    // A QPointer turns null when the exchange is destroyed, so the tests can see whether the
    // request is still open.
    QPointer<Exchange> waiting;
    service.server.once("POST", "/v1/chat/completions$", [&](Exchange& exchange) { waiting = &exchange; });
    open(3);
    awaitChips();
    ASSERT_TRUE(eventually([&] { return !waiting.isNull(); }));
    app->waitFor(texts.thinking());
    // The position is taken once a frame is drawn with the "thinking" text in place, so it already
    // includes the room kept for the chips. When the answer replaces that text, the message must
    // not move.
    app->waitForFrame();
    app->screenshot("ai-chips-thinking");
    const QPoint before = app->centreOf("Message 2");
    waiting->answer(AiStandIn::completion(kReply));
    app->waitFor("Third one");
    app->waitForFrame();
    EXPECT_EQ(app->centreOf("Message 2"), before);
}

TEST_F(AiChat, NotHereStopsAllRequestsForTheRoomUntilTurnedBackOn) {
    // One reply is for the chips and one for the sheet opened from the composer.
    service.reply(kReply, 2);
    open();
    awaitChips();
    app->waitFor("Third one");
    app->click(ComposerStrings().suggestReply());
    app->waitFor(texts.suggestedReplies());
    // Both requests must have arrived before the room is muted, or a late one would upset the
    // count checked below.
    ASSERT_TRUE(eventually([&] { return service.completions().size() == 2; }));
    app->click(texts.notHere());
    app->waitUntilGone(texts.suggestedReplies());
    app->waitUntilGone("Third one");
    EXPECT_TRUE(app.get(aiRoomMutesProvider).isMuted(room.id.toString()));
    EXPECT_FALSE(app->shows(ComposerStrings().suggestReply()));
    // A new message would normally make the chips ask again after 800ms; ten seconds later the
    // count must still be 2.
    room.say(StagedRoom::kBo, "Anyone?");
    room.deliver();
    clock->advance(10s);
    EXPECT_EQ(service.completions().size(), 2);

    // The button is gone from the chat, so the room is turned back on from the settings page.
    app.go("/settings/ai");
    app->waitFor("Allotment");
    app->click(texts.unmute());
    app->waitFor(texts.noMutedChats());
    EXPECT_FALSE(app.get(aiRoomMutesProvider).isMuted(room.id.toString()));
}

TEST_F(AiChat, ARequestUnderWayEndsUnansweredWhenTheRoomIsMutedOrTheProviderForgotten) {
    const QString late = "Too late\nNot wanted\nNever shown";
    QPointer<Exchange> waiting;
    const auto hold = [&] {
        service.server.once("POST", "/v1/chat/completions$",
                            [&](Exchange& exchange) { waiting = &exchange; });
    };
    // The app may have dropped the connection, which leaves waiting null, or may still get the
    // answer. Either is fine as long as the last line of the reply does not appear.
    const auto answerLate = [&] {
        if (waiting) waiting->answer(AiStandIn::completion(late));
        EXPECT_FALSE(eventually([&] { return app->shows("Never shown"); }, 1s));
    };
    AiRoomMutesController& mutes = app.get(aiRoomMutesProvider);
    hold();
    open(3);
    awaitChips();
    ASSERT_TRUE(eventually([&] { return !waiting.isNull(); }));
    // Muted while the request is still open, which is the moment under test.
    mutes.setMuted(room.id.toString(), true);
    answerLate();

    // Nothing of it was kept, neither answer nor failure: turned back on, the chips ask again.
    service.reply(kReply);
    mutes.setMuted(room.id.toString(), false);
    awaitChips();
    app->waitFor("Third one");
    // The held request and the one made after unmuting; the answer shown comes from the second.
    EXPECT_EQ(service.completions().size(), 2);

    hold();
    app->click(ComposerStrings().suggestReply());
    app->waitFor(texts.suggestedReplies());
    // Both conditions are needed: the pointer could still be that of an earlier exchange, and the
    // count does not say that the handler has stored the new one.
    ASSERT_TRUE(eventually([&] { return service.completions().size() == 3 && !waiting.isNull(); }));
    await(app.get(aiSettingsProvider).clearAll());
    answerLate();
}

TEST_F(AiChat, AnUnreachableServiceIsReportedAtOnceInTheWindowsLanguage) {
    await(app.get(aiSettingsProvider).setBaseUrl("https://127.0.0.1:9/v1"));  // nothing listens there
    // With automatic suggestions off, only the clicks below make requests.
    app.get(chatPrefsProvider).setAiSuggestAutomatically(false);
    open(3);
    for (const Strings strings : kSupportedLocales) {
        app.get(localeControllerProvider).setLocale(strings);
        const AiErrorsStrings errors(strings);
        // The clock stands still, so a retry's pause would never end.
        app->click(ComposerStrings(strings).suggestReply());
        // The reason is nested in the message and names the host without its port.
        app->waitFor(errors.notReachable(errors.noConnection("127.0.0.1")));
        app->screenshot("ai-sheet-unreachable-" + strings.languageCode());
        app.get(overlaysProvider).closeAll();
        // The sheet must be gone before the next round, which clicks the button beneath it in
        // another language.
        app->waitUntilGone(AiStrings(strings).suggestedReplies());
    }
}

TEST_F(AiChat, TheSheetDraftsFromAnInstructionAndAnswersQuestions) {
    service.reply(kReply);
    open(3);
    app->click(ComposerStrings().suggestReply());
    app->waitFor("See you at 10:30");
    // The quotation marks belong to the reply, not to the draft the sheet should show.
    service.reply("\"I can't make it, sorry!\"");
    app->fill(texts.draftHint(), "decline");
    app->press(Qt::Key_Return);
    app->waitFor("I can't make it, sorry!");
    // Opening the sheet already made request 0, so the draft is request 1 and the question below
    // is request 2.
    EXPECT_TRUE(userPrompt(1).contains(u"Instruction: decline\n"));

    service.reply("Anna asked about dinner.");
    app->click(texts.askQuestion());
    // Switching to questions clears the draft, so the text awaited next can only be the answer.
    app->waitUntilGone("I can't make it, sorry!");
    app->fill(texts.questionHint(), "what did Ann ask?");
    app->click(texts.send());
    app->waitFor("Anna asked about dinner.");
    EXPECT_TRUE(userPrompt(2).endsWith(u"Question: what did Ann ask?"));
    app->click("Anna asked about dinner.");
    EXPECT_TRUE(app->shows(texts.suggestedReplies())) << "An answer is no reply to drop into the composer";
}

TEST_F(AiChat, TranslateIsOfferedWhileConfiguredAndAsksForTheInterfacesLanguage) {
    // The label in front of the translation is expected to be removed before it is shown.
    service.reply("Übersetzung: Hallo zusammen");
    open(3);
    app.get(localeControllerProvider).setLocale(StringsDe);
    app->click("Message 2", Qt::RightButton);
    app->click(ActionStrings(StringsDe).translate());
    app->waitFor("Hallo zusammen");
    const QString system = service.completions().value(0).json()["messages"].at(0)["content"].toString();
    // The target follows the interface, switched to German above, and not the language of the
    // message.
    EXPECT_TRUE(system.contains(u"Translate the user message into German."));
    EXPECT_EQ(service.completions().value(0).json()["max_tokens"].toInt(), 2000);
    app->press(Qt::Key_Escape);
    app->waitUntilGone("Hallo zusammen");

    await(app.get(aiSettingsProvider).clearApiKey());
    app->click("Message 2", Qt::RightButton);
    // Waiting for the copy entry shows that the menu is open, so the missing translate entry means
    // something.
    app->waitFor(ActionStrings(StringsDe).copyText());
    EXPECT_FALSE(app->shows(ActionStrings(StringsDe).translate()));
}

TEST_F(AiChat, ABaseUrlFromElsewhereReachesNoFeatureUntilConfirmed) {
    AiStandIn elsewhere;
    elsewhere.reply(kReply, 10);
    // As the settings sync applies what the account data says.
    app.get(sharedPreferencesProvider).setString("ostrel.ai.baseUrl", elsewhere.baseUrl().toString());
    open(6);
    // Longer than the chips' 800ms. awaitChips would fail here, as it insists on an alarm that
    // should not be set.
    clock->advance(1s);
    app->click("Message 5", Qt::RightButton);
    app->waitFor(ActionStrings().copyText());
    EXPECT_FALSE(app->shows(ActionStrings().translate()));
    EXPECT_FALSE(app->shows(ComposerStrings().suggestReply()));
    // Until the address is confirmed neither service is asked, so there is no falling back to the
    // earlier one either.
    EXPECT_TRUE(elsewhere.server.requests().isEmpty());
    EXPECT_TRUE(service.server.requests().isEmpty());
    app->press(Qt::Key_Escape);

    await(app.get(aiSettingsProvider).confirmBaseUrl());
    awaitChips();
    app->waitFor("Third one");
    // Once confirmed, the stored key goes to the new address without being typed again.
    EXPECT_EQ(elsewhere.completions().value(0).headers["authorization"], "Bearer sk-chat-0123456789");
}

TEST_F(AiChat, Screenshots) {
    service.reply(kReply, 100);
    open(6);
    awaitChips();
    for (const Strings strings : kSupportedLocales) {
        const AiStrings local(strings);
        app.get(localeControllerProvider).setLocale(strings);
        const QString translated =
            strings.isGerman() ? u"Hallo an alle, bis morgen!"_qs : u"Hello everyone, see you tomorrow!"_qs;
        for (const bool narrow : {false, true}) {
            for (const QString& theme : {QString("daylight"), QString("navy")}) {
                app.get(themeControllerProvider).setThemeId(theme);
                app->resize(narrow ? QSize(380, 720) : QSize(1280, 720));
                // German, narrow and navy, for example, give "-de-narrow-dark".
                const QString suffix = QString("-%1-%2-%3")
                                           .arg(strings.languageCode(), narrow ? u"narrow" : u"wide",
                                                theme == u"navy" ? u"dark" : u"light");
                // The chips were asked for once, before the loops, and have to outlast each change
                // of language, theme and width.
                app->waitFor("Third one");
                app->screenshot("ai-chips" + suffix);
                app->click(ComposerStrings(strings).suggestReply());
                app->waitFor(local.suggestedReplies());
                app->waitFor(local.sheetHint());
                app->screenshot("ai-sheet" + suffix);
                app->press(Qt::Key_Escape);
                app->waitUntilGone(local.suggestedReplies());
                // Set just before the menu asks, so that the translation gets this text and not
                // kReply.
                service.reply(translated);
                app->click("Message 5", Qt::RightButton);
                app->click(ActionStrings(strings).translate());
                app->waitFor(translated);
                app->screenshot("ai-translation" + suffix);
                app->press(Qt::Key_Escape);
                app->waitUntilGone(local.translation());
            }
        }
    }
}

}  // namespace
}  // namespace ostrel::test
