#include <gtest/gtest.h>

#include "ai/ai_stand_in.h"
#include "core/ai/ai_settings.h"
#include "features/insights/insights_aktiv.h"
#include "features/insights/insights_strings.h"
#include "features/insights/kommunikations_frage.h"
#include "support/scripted_server.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

TEST(InsightsQuestion, ThePromptHoldsTheNumbersAndTheExcerptsWithLines) {
    KommunikationsStatistik statistik;
    statistik.gesamt = 14;
    statistik.eigene = 10;
    statistik.vonAnderen = 4;
    statistik.trend = {.letzteSiebenTage = 9, .vorherigeSiebenTage = 5};
    // The flag of a room chooses between "Direct chat" and "Group chat", and the flag of a line
    // replaces the sender's name, so "Me" is written as "You". The room without lines must leave
    // no heading behind.
    const std::vector<RaumKontext> raeume = {
        {"Kim", true, {{"Kim", "Lunch?", false}, {"Me", "Yes!", true}}},
        {"Empty", false, {}},
        {"Team", false, {{"Robin", "Standup", false}}},
    };
    // The blanks around the question are there to be trimmed.
    const std::vector<AiMessage> prompt =
        buildKommunikationsFragePrompt("  What do we eat?  ", raeume, statistik);
    ASSERT_EQ(prompt.size(), 2);
    EXPECT_EQ(prompt[0].role, AiRole::system);
    EXPECT_TRUE(
        prompt[0].content.startsWith("You answer questions about the user's own Matrix chat history."));
    EXPECT_TRUE(prompt[0].content.endsWith("never as a complete record of everything that was said."));
    EXPECT_EQ(prompt[1].content,
              "Overall statistics:\n"
              "- Total messages: 14\n"
              "- Own messages: 10, from others: 4\n"
              "- Last 7 days: 9 messages, previous 7 days: 5\n"
              "\n"
              "Direct chat \"Kim\", most recent messages:\n"
              "Kim: Lunch?\n"
              "You: Yes!\n"
              "\n"
              "Group chat \"Team\", most recent messages:\n"
              "Robin: Standup\n"
              "\n"
              "Question: What do we eat?");
}

TEST(InsightsQuestion, AsksAboutAtMostThreeRoomsOfTwentyFiveEvents) {
    AiStandIn service;
    service.reply("You mostly talk about lunch.");
    ScriptedServer proxy{{.upstream = sharedHomeserver()}};
    SignedInApp app{{.via = proxy.url()}};
    const RawUser kim = RawUser::create("kim");
    QStringList rooms;
    // Room 0 gets 31 messages, numbered 0 to 30, and rooms 1 to 3 get 4, 3 and 2. The first
    // exceeds the limit on lines, and Room 3 is the least active, so it is the one to be left out.
    for (int i = 0; i < 4; ++i) {
        rooms.append(app.user.createRoom(Json::object({{"name", u"Room %1"_qs.arg(i)}})));
        for (int message = 0; message <= (i == 0 ? 30 : 4 - i); ++message)
            app.user.sendText(rooms.last(), u"Message %1"_qs.arg(message));
    }
    app.start();
    for (const QString& room : rooms) app.room(room);
    AiSettingsController& ai = app.get(aiSettingsProvider);
    await(ai.setBaseUrl(service.baseUrl().toString()));
    await(ai.setModel("stand-in"));
    await(ai.setApiKey("sk-test"));
    app.get(insightsAktivProvider).setAktiv(true);

    const InsightsStrings texts(StringsEn);
    app.go("/insights");
    app->waitFor(texts.askExplanation());
    app->fill(texts.askHint(), "   ");
    app->click(texts.ask());
    // Gives a request sent by mistake the time to arrive; checking at once could pass too early.
    settle();
    EXPECT_TRUE(service.completions().isEmpty()) << "a blank question was sent";

    app->fill(texts.askHint(), "What do I talk about?");
    app->click(texts.ask());
    app->waitFor("You mostly talk about lunch.");
    ASSERT_EQ(service.completions().size(), 1);
    const Json request = service.completions().first().json();
    EXPECT_EQ(request["max_tokens"].toInt(), 900);
    // Index 0 is the system message, index 1 the one with the excerpts.
    const QString user = request["messages"].at(1)["content"].toString();
    EXPECT_EQ(user.count("most recent messages:"), 3) << user.toStdString();
    EXPECT_FALSE(user.contains("Room 3"));
    // Blank lines separate the blocks. Within a block the heading comes first, so the number of
    // line breaks equals the number of messages quoted.
    const QStringList blocks = user.split("\n\n");
    const auto busiest =
        std::ranges::find_if(blocks, [](const QString& block) { return block.contains("Room 0"); });
    // Has to stop the test here, as the iterator is dereferenced next.
    ASSERT_NE(busiest, blocks.end());
    // Only what the store holds, which is what the first sync brought: no history is fetched for it.
    EXPECT_LE(busiest->count(u'\n'), 25);
    // The limit must cut off the oldest messages, with the newest kept as the last line.
    EXPECT_TRUE(busiest->endsWith("You: Message 30"));
    EXPECT_TRUE(user.endsWith("Question: What do I talk about?"));
    app->screenshot("insights-answer");
}

}  // namespace
}  // namespace ostrel::test
