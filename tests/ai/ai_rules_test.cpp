/*
 * Checks the text rules around AI replies: cleaning suggestions, laying out a chat for the prompt,
 * describing a writing style, finding similar past exchanges and tidying translations. The
 * functions are called directly with texts and a fixed time, with no service or settings behind
 * them. Many cases come in pairs on either side of a limit, such as 240 and 241 characters or
 * seven and eight samples, so a changed limit shows up here first. The expected strings are also
 * the wording that goes into prompts.
 */
#include <gmock/gmock.h>

#include "core/ai/reply_corpus.h"
#include "core/ai/reply_prompts.h"
#include "core/ai/reply_suggester.h"
#include "core/ai/style_profile.h"
#include "core/ai/translation.h"

namespace ostrel::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// A Tuesday at noon; the conversation block below spells this date out, so changing it changes the
// expected text.
const QDateTime kNow({2026, 3, 10}, {12, 0});

// The sender "me" marks the user's own messages, and a message without a time is allowed.
SuggestionMessage said(const QString& sender, const QString& body, std::optional<QDateTime> time = {}) {
    return {.sender = sender, .body = body, .isOwn = sender == u"me", .time = time};
}

TEST(Suggestions, CleaningKeepsContentAndDropsOnlyDecoration) {
    // List marks, numbered labels, enclosing quotes and a trailing comma go. The rest guards
    // against cutting too much: "10:30" is no list number, "Answer-phone" no label, and the "]" of
    // a smiley has no partner. An opener such as "Sure, here are three" leaves nothing, but "Of
    // course, see you at 5" is a real reply.
    const std::vector<std::pair<QString, QString>> cases{
        {"1. Sure thing!", "Sure thing!"},
        {"2) “Let's go”", "Let's go"},
        {"- [Option 2: Let's meet at 5],", "Let's meet at 5"},
        {"Reply 3 - works", "works"},
        {"10:30 works for me", "10:30 works for me"},
        {"Answer-phone is broken", "Answer-phone is broken"},
        {"Sounds good :]", "Sounds good :]"},
        {"Of course, see you at 5", "Of course, see you at 5"},
        {"Sure, here are three", ""},
        {"Here are some options:", ""},
        {"Certainly! Here you go", ""},
        {"   ", ""},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(cleanSuggestion(line), expected) << qPrintable(line);
}

TEST(Suggestions, TheReplyGivesThreeDistinctLinesOfFittingLength) {
    // The fence lines go, "one" repeats "One" in another case, 241 characters are one too many,
    // and "Four" comes after the three are full.
    EXPECT_THAT(parseSuggestions("```text\nOne\none\nTwo\n" + QString(241, u'x') + "\nThree\nFour\n```"),
                ElementsAre(u"One", u"Two", u"Three"));
    EXPECT_THAT(parseSuggestions(QString(240, u'y')), ElementsAre(QString(240, u'y')));
    EXPECT_TRUE(parseSuggestions(" \n ").isEmpty());
}

TEST(Suggestions, TheTranscriptReadsLikeTheChat) {
    const QDateTime start({2026, 3, 9}, {8, 0});
    // The second message has neither sender nor text and leaves no line. From 8:00 to 15:30 are
    // seven and a half hours, shown as "7 h later"; the half hour before Bo's message is too short
    // for a mark.
    std::vector<SuggestionMessage> messages{
        said("Anna   Lee", "Dinner\ntonight?", start),
        said(" ", "", start.addSecs(60)),
        said("me", "Sure", start.addSecs(7 * 3600 + 1800)),
        said("Bo", "[voice message]: \"hi\"", start.addSecs(8 * 3600)),
    };
    // The quoted text is cut to 140 of its 150 characters, with an ellipsis after them.
    messages[2].replyToSender = "Anna";
    messages[2].replyToBody = QString(150, u'a');
    // With audio attached the body is put in quotes behind a label, so a sender who types that
    // label himself gets it nested inside and cannot pass his text off as a transcript.
    messages[3].media = SuggestionMedia{.audioBytes = "OggS"};
    EXPECT_EQ(formatTranscript(messages),
              "Anna Lee: Dinner tonight?\n(… 7 h later, Mon 9 Mar 15:30 …)\n↳ replying to Anna: \"" +
                  QString(140, u'a') + "…\"\nYou: Sure\nBo: [voice message]: \"[voice message]: \"hi\"\"");

    // isDirect is left out, which makes this a group chat, and the last message is the user's own.
    const ConversationContext context{.messages = {said("", "Hello", start), said("me", "Hi")}, .now = kNow};
    const QString block = conversationBlock(context, true);
    EXPECT_THAT(block.toStdString(),
                HasSubstr("This is a group chat. It is now Tuesday 10 March 2026, 12:00."));
    EXPECT_TRUE(block.endsWith(u"The newest message is the user's own; nobody has answered it yet."));
    // A sender without a name is called "Them".
    EXPECT_TRUE(conversationBlock({.messages = {said("", "Hello")}, .now = kNow}, true)
                    .endsWith(u"The newest message from someone else: Them: Hello"));
}

TEST(Suggestions, ImagesGoAlongAsPartsOfTheUserMessage) {
    SuggestionMessage photo = said("Anna", "[image] Look");
    photo.media = SuggestionMedia{.imageBytes = "png", .imageMimeType = "image/png"};
    const auto prompt = buildSuggestionPrompt({.messages = {photo}, .isDirect = true, .now = kNow}, {});
    // Asserted before indexing: the system message comes first, the user message second.
    ASSERT_EQ(prompt.size(), 2u);
    ASSERT_TRUE(prompt[1].parts);
    // The image follows the first part as a data URL; the three bytes "png" are "cG5n" in base64.
    EXPECT_EQ(prompt[1].parts->at(1).url, "data:image/png;base64,cG5n");
    // The "[image]" mark in the body gives way to a note that the picture itself is attached.
    EXPECT_THAT(prompt[1].content.toStdString(), HasSubstr("Anna: [image attached]"));
    EXPECT_THAT(prompt[1].content.toStdString(), HasSubstr("direct message conversation"));
    EXPECT_FALSE(prompt[0].content.endsWith(u'\n'));
}

// The number keeps the texts distinct, while all share the opener "hey" and the casual "lol".
QStringList samples(int count) {
    QStringList texts;
    for (int i = 0; i < count; ++i) texts.append(u"hey there, message number %1 lol"_qs.arg(i));
    return texts;
}

TEST(StyleProfiles, EightSamplesDescribeTheStyleFewerOnlyShowExamples) {
    const StyleProfile five = buildStyleProfile(samples(5), kNow);
    EXPECT_EQ(five.summary(true), "Only 5 messages sampled so far");
    EXPECT_EQ(five.summary(false), "Erst 5 Nachrichten ausgewertet");
    // Five samples are too few to describe a style, yet they can still be shown as examples.
    EXPECT_TRUE(five.toPromptBlock().isEmpty());
    EXPECT_TRUE(
        five.toExamplesBlock().startsWith(u"A few messages the user actually wrote recently:\n\"hey"));

    // Eleven texts go in and eight count: a command, a quotation and bare punctuation say nothing
    // about the style.
    const StyleProfile eight =
        buildStyleProfile(samples(8) + QStringList{"/me waves", "> quoted", "?!"}, kNow);
    EXPECT_EQ(eight.sampleCount, 8);
    EXPECT_EQ(eight.formality, StyleFormality::casual);
    EXPECT_THAT(eight.commonOpeners, ElementsAre(u"hey"));
    EXPECT_EQ(eight.summary(true), "8 messages · short replies · casual · 0% with emoji");
    const StyleReference style = styleReferenceFor(eight, {}, {}, "!r:x");
    EXPECT_TRUE(style.profile.startsWith(u"The user writes in a style that is casual and informal.\n"));
    EXPECT_EQ(StyleProfile::fromJson(eight.toJson()).toPromptBlock(), eight.toPromptBlock());
    // Exactly one day old is still fresh; one second more is stale.
    EXPECT_FALSE(eight.isStale(kNow.addSecs(24 * 3600)));
    EXPECT_TRUE(eight.isStale(kNow.addSecs(24 * 3600 + 1)));
}

TEST(StyleProfiles, ClosingPunctuationLooksPastSmileysButNotColons) {
    // The smiley is skipped and its colon must not pass for punctuation, which leaves "there" with
    // no closing mark. In the next line the skipped emoji uncovers a full stop.
    EXPECT_FALSE(endsWithTerminalPunctuation("Hello there :)"));
    EXPECT_TRUE(endsWithTerminalPunctuation("Done. 👍"));
    EXPECT_TRUE(endsWithTerminalPunctuation("(see above.)"));
    EXPECT_TRUE(containsEmoji("ok ❤️"));
    // A bare link shows nothing of how somebody writes, whereas two letters are enough.
    EXPECT_FALSE(isStyleSample("https://example.org/x"));
    EXPECT_TRUE(isStyleSample("ok"));
}

std::vector<ReplyPair> pairs(int count) {
    std::vector<ReplyPair> made;
    for (int i = 0; i < count; ++i)
        made.push_back({u"are you coming to the party %1"_qs.arg(i), u"yes!"_qs, kNow, u"!r:x"_qs});
    return made;
}

TEST(ReplyCorpora, EightPairsAddTheSimilarExchangesSevenNothing) {
    const std::vector<SuggestionMessage> chat{said("Anna", "coming to the party?"), said("me", "hm")};
    // Seven pairs are below the minimum, although they match as well as the eight in the next
    // check.
    EXPECT_TRUE(styleReferenceFor({}, ReplyCorpus(pairs(7), kNow), chat, "!r:x").pastExchanges.isEmpty());
    const QString block = styleReferenceFor({}, ReplyCorpus(pairs(8), kNow), chat, "!r:x").pastExchanges;
    EXPECT_TRUE(block.startsWith(u"How this user has answered similar messages before."));
    // All eight pairs fit equally well, so the count shows that four are quoted at most. They are
    // found although the newest message is the user's own.
    EXPECT_EQ(block.count(u"The user answered: \"yes!\""), 4);
}

TEST(ReplyCorpora, SimilarityFavoursTheSameRoom) {
    const ReplyCorpus one({{"hello world", "hi", kNow, std::nullopt}}, kNow);
    // A single pair holding the word gives ln(2 / 1.5), about 0.29, so even a word found in the
    // whole corpus keeps some weight.
    EXPECT_DOUBLE_EQ(one.idf("hello"), std::log(2 / 1.5));
    // Dots contain no word to compare, so nothing is similar.
    EXPECT_TRUE(one.similarTo("...", "!r:x").empty());

    // The questions are equal and the rooms differ, so the room alone decides the order. The other
    // room's pair still comes back, in second place.
    const ReplyCorpus corpus({{"lunch today", "sure", kNow, "!a:x"}, {"lunch today", "nope", kNow, "!b:x"}},
                             kNow);
    const auto best = corpus.similarTo("lunch", "!b:x");
    ASSERT_EQ(best.size(), 2u);
    EXPECT_EQ(best[0].r, "nope");

    // The cut falls back to the last blank instead of splitting the run of 900 letters.
    EXPECT_EQ(trimForCorpus(QString(200, u'a') + " " + QString(900, u'b')), QString(200, u'a') + "…");
    EXPECT_EQ(stripQuotedFallback("> quoted\nanswer"), "answer");
    // If nothing but the quotation is there, the text stays as it was rather than becoming empty.
    EXPECT_EQ(stripQuotedFallback("> only quote"), "> only quote");
    // A room of the wrong type is an error and is not read as a missing room.
    EXPECT_THROW(ReplyCorpus::fromJson(Json::parse(R"({"pairs":[{"p":"a","r":"b","at":1,"room":5}]})")),
                 JsonError);
    EXPECT_EQ(ReplyCorpus::fromJson(ReplyCorpus(pairs(2), kNow).toJson()).pairs(), pairs(2));
}

TEST(Translations, LabelsAndEnclosingQuotesGo) {
    // A label goes in either letter case, with or without a blank after it. The last two must
    // stay: the outer quotes of "a" and "b" belong to different words, and a lone quote is first
    // and last character at once, so it encloses nothing.
    const std::vector<std::pair<QString, QString>> cases{
        {"Übersetzung: Hallo Welt", "Hallo Welt"},
        {"TRANSLATION:Hi", "Hi"},
        {"«Salut»", "Salut"},
        {"„Ja“", "Ja"},
        {"\"a\" and \"b\"", "\"a\" and \"b\""},
        {"\"", "\""},
    };
    for (const auto& [reply, expected] : cases)
        EXPECT_EQ(cleanTranslation(reply), expected) << qPrintable(reply);

    // The emoji takes two UTF-16 units, numbers 4000 and 4001. A cut at 4000 would split it, so
    // the text ends at 3999.
    const auto prompt =
        buildTranslationPrompt("German", QString(3999, u'x') + u"😀"_qs + QString(1000, u'y'));
    EXPECT_THAT(prompt[0].content.toStdString(), HasSubstr("Translate the user message into German."));
    EXPECT_EQ(prompt[1].content, QString(3999, u'x'));
    EXPECT_EQ(buildTranslationPrompt("English", QString(5000, u'z'))[1].content.size(), 4000);
}

}  // namespace
}  // namespace ostrel::test
