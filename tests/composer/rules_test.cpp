/*
 * Checks the composer's rules as plain functions, without a window or a server. Most tests are
 * tables that pair an input with the expected result, and print the input when a row fails. The
 * rows sit at the edges of each rule: the last width that fits, the longest query, the night on
 * which the clocks change. One test of the emoji search goes further and reads the bundled data
 * through a library with a temporary preference store.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimeZone>

#include "core/theme/assets.h"
#include "features/chat/composer/attach/picked.h"
#include "features/chat/composer/code_mode.h"
#include "features/chat/composer/composer_extras.h"
#include "features/chat/composer/emoji/emoji_library.h"
#include "features/chat/composer/emoji/emoji_search.h"
#include "features/chat/composer/key_map.h"
#include "features/chat/composer/mention_text.h"
#include "features/chat/scheduling/schedule_preset.h"
#include "platform/preference_store.h"
#include "support/await.h"
#include "support/printers.h"

namespace ostrel {
namespace {

TEST(ComposerKeys, EnterSendsOrBreaksTheLineAsPreferred) {
    using enum ComposerCommand;
    // Each row holds the keys, the command when Enter sends and the command when Enter breaks the
    // line. Shift or Alt with Return breaks the line under both preferences, while Ctrl or Meta
    // does the opposite of plain Return.
    const std::tuple<QKeyCombination, ComposerCommand, ComposerCommand> cases[] = {
        {Qt::Key_Return, send, newline},
        {Qt::KeypadModifier | Qt::Key_Enter, send, newline},
        {Qt::SHIFT | Qt::Key_Return, newline, newline},
        {Qt::ALT | Qt::Key_Return, newline, newline},
        {Qt::CTRL | Qt::Key_Return, newline, send},
        {Qt::META | Qt::Key_Enter, newline, send},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_C, toggleCodeMode, toggleCodeMode},
        {Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_C, toggleCodeMode, toggleCodeMode},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_V, paste, paste},
        {Qt::CTRL | Qt::ALT | Qt::Key_V, none, none},
        {Qt::CTRL | Qt::Key_C, none, none},
        {Qt::Key_V, none, none},
    };
    for (const auto& [keys, ifEnterSends, otherwise] : cases) {
        EXPECT_EQ(composerCommandFor(keys, EnterKey::sends), ifEnterSends) << keys.toCombined();
        EXPECT_EQ(composerCommandFor(keys, EnterKey::breaksLine), otherwise) << keys.toCombined();
    }
}

TEST(ComposerBar, KeepsAPlaceForTheMenuWhenExtrasOverflow) {
    // The rows are width, extras that want a place, and extras that get one. One extra fits from
    // 344 and two from 390, so a place takes 46. At 389 there is one place for two extras, and the
    // menu needs it, which leaves 0. At 400 there are two places for three extras, so one extra
    // and the menu share them.
    const std::array<int, 3> cases[] = {{390, 2, 2}, {389, 2, 0}, {344, 1, 1},
                                        {343, 1, 0}, {100, 2, 0}, {400, 3, 1}};
    for (const auto& [width, loose, fitting] : cases)
        EXPECT_EQ(fittingExtras(width, loose), fitting) << width;
}

TEST(ComposerText, ReplacesASelectionInEitherDirection) {
    EXPECT_EQ(withTextAtCursor({"abcdefg", 2, 5}, "X"), (TextValue{"abXfg", 3, 3}));
    // The cursor stands before the anchor here, as after selecting backwards. The result is the
    // same: the text goes in at the smaller offset 2, and the cursor lands behind it at 3 with
    // nothing selected.
    EXPECT_EQ(withTextAtCursor({"abcdefg", 5, 2}, "X"), (TextValue{"abXfg", 3, 3}));
}

TEST(Mentions, AQueryIsAShortWordBehindAnAt) {
    const auto atEnd = [](const QString& text) { return mentionQueryAt(text, text.size()); };
    const QString longest(32, u'a');
    // The number is the offset of the at sign, which insertMention takes to know where the
    // replacement starts.
    EXPECT_EQ(atEnd("Hi @te"), (MentionQuery{"te", 3}));
    EXPECT_EQ(atEnd("@"), (MentionQuery{"", 0}));
    EXPECT_EQ(atEnd("x\n@" + longest), (MentionQuery{longest, 2}));
    // The query ends at the cursor. At offset 3 in "@tester" it is "te", whatever follows.
    EXPECT_EQ(mentionQueryAt("@tester", 3), (MentionQuery{"te", 0}));
    // An at sign inside a word, a blank or a line break ends the chance of a mention, and so does
    // a 33rd character: "a" plus the 32 of the longest query.
    for (const QString& text : QStringList{"", "mail a@b", "@a b", "@a\nb", "@a" + longest})
        EXPECT_FALSE(atEnd(text)) << qPrintable(text);
    // Offset 3 lies behind the end of a text of length 2, which gives no query instead of a read
    // out of range.
    EXPECT_FALSE(mentionQueryAt("@a", 3));
}

TEST(Mentions, ANameCannotLeaveItsLinkOrMentionAnybodyElse) {
    const matrix::UserId tester("@tester:example.org");
    // The typed "@te" is replaced by the link and a blank. With 3 characters of "Hi ", 49 of link
    // and the blank, the cursor stands at 53, just before the exclamation mark.
    EXPECT_EQ(insertMention("Hi @te!", {"te", 3}, {.id = tester, .displayName = "Tester"}),
              (TextValue{"Hi [Tester](https://matrix.to/#/@tester:example.org) !", 53, 53}));

    for (const QString& name : QStringList{"x](https://evil.example) [y", "@room ", "a @room b",
                                           "@boss:example.org x", "<https://evil.example>", "back\\", "Q&A",
                                           "a\n\n# b", "`a", "**b** ||c||", "see https://evil.example now"}) {
        // The code span at the end shows that nothing in the name reaches past the link. An
        // unescaped backtick in "`a" would pair with the one before z, and a trailing backslash
        // would act on the closing bracket.
        const QString body = insertMention("@", {}, {.id = tester, .displayName = name}).text + "`z`";
        const Json content = buildTextContent(body, TextFormat::markdown);
        // The comparison covers the whole object, so a name with "@room" or another user's id must
        // add neither a room mention nor a second user.
        EXPECT_EQ(Json(content["m.mentions"]), Json::parse(R"({"user_ids": ["@tester:example.org"]})"))
            << qPrintable(name);
        // The name appears as text, with its runs of white space made single: "a\n\n# b" is shown
        // as "a # b" and starts no heading.
        EXPECT_EQ(content["formatted_body"].toString(),
                  "<a href=\"https://matrix.to/#/@tester:example.org\">" + escapeHtmlText(name.simplified()) +
                      "</a> <code>z</code>");
    }
}

TEST(CodeMode, KeepsBlanksAndRecognisesOnlyItsOwnForm) {
    // Blanks are part of code and are kept, whereas markdown text is trimmed. A text of nothing
    // but white space gives an empty body in code mode as well.
    EXPECT_EQ(composedBody("  a  ", TextFormat::code), "  a  ");
    EXPECT_EQ(composedBody("  a  ", TextFormat::markdown), "a");
    EXPECT_EQ(composedBody(" \n ", TextFormat::code), "");

    EXPECT_TRUE(wasSentAsCode("a < b", "<code>a &lt; b</code>"));
    EXPECT_TRUE(wasSentAsCode("a\nb", "<pre><code>a\nb</code></pre>"));
    // The markup must be exactly what code mode produces for the body "x". A trailing blank, other
    // letter case or another text counts as somebody else's markup.
    for (const QString& html :
         QStringList{"", "<code>x</code> ", "<code>x</code>\n", "<CODE>x</CODE>", "<code>y</code>"})
        EXPECT_FALSE(wasSentAsCode("x", html)) << qPrintable(html);
}

TEST(Picked, AnImageIsKnownByItsLastExtension) {
    EXPECT_TRUE(hasImageExtension("Photo.JPG"));
    // The last extension decides, so "archive.png.zip" is no image. ".png" is a name without an
    // extension, and heic is not among the recognised formats.
    for (const QString& name : QStringList{"archive.png.zip", "README", ".png", "photo.heic"})
        EXPECT_FALSE(hasImageExtension(name)) << qPrintable(name);
}

TEST(Picked, ALocationIsTwoNumbersInTheirShortestForm) {
    const auto uriOf = [](const QString& latitude, const QString& longitude) {
        const auto location = PickedLocation::parse(latitude, longitude);
        // A refused input gives an empty string, which the loop below compares with.
        return location ? location->toMessageContent()["geo_uri"].toString() : QString();
    };
    // Blanks around a number are dropped, an exponent is written out and a whole number gets ".0".
    // No range is applied: 95 and -200 pass as they are.
    EXPECT_EQ(uriOf(" 52.52 ", "13.405"), "geo:52.52,13.405");
    EXPECT_EQ(uriOf("95", "-2e2"), "geo:95.0,-200.0");
    EXPECT_EQ(uriOf("1e-7", "+0"), "geo:0.0000001,0.0");
    for (const QString& text : QStringList{"", "52,52", "1,000", "nan", "inf", "north"})
        EXPECT_EQ(uriOf(text, "1"), "") << qPrintable(text);
}

TEST(EmojiSearch, RanksTheEmojiItselfThenWholeWordsThenBeginnings) {
    EmojiSet german;
    // The cheese is in both languages, and in different groups. It must become one entry that can
    // be found by the words of either.
    german[0] = {{"🍰", "Käsekuchen | süß"}, {"🧀", "Käse | gelbes Stück"}};
    EmojiSet english;
    english[1] = {{"🧀", "cheese"}, {"💙", "blue heart | 🧀"}};
    const EmojiIndex index = buildEmojiIndex({german, english});
    const auto found = [&](const QString& query) {
        QString texts;
        for (const EmojiRecord& emoji : searchEmojiIndex(query, index)) texts += emoji.text;
        return texts;
    };

    // "Käse" is a whole word for the cheese and only the beginning of "Käsekuchen", so the cheese
    // comes first. For "kä" both are beginnings and the index order stays. Umlauts match their
    // two-letter spelling, as in "KAESE". Several query words must all fit the same emoji, so
    // "käse blue" finds nothing, and "eese" fails because it lies inside a word.
    const std::pair<QString, QString> cases[] = {
        {"Käse", "🧀🍰"}, {"KAESE", "🧀🍰"}, {"kä", "🍰🧀"},    {"suess", "🍰"}, {" stück  chee ", "🧀"},
        {"blue", "💙"},   {"🧀", "🧀💙"},    {"käse blue", ""}, {"eese", ""},    {"  ", ""},
    };
    for (const auto& [query, emoji] : cases) EXPECT_EQ(found(query), emoji) << qPrintable(query);
    // The entry keeps the keywords of the first set that has it, although the English "cheese"
    // finds it too.
    EXPECT_EQ(index[1].emoji.keywords, "Käse | gelbes Stück");
}

// The bundled German data holds each word of the grinning face's German entry, whatever its case there.
TEST(EmojiSearch, TheBundledGermanKeywordsFindTheirEmoji) {
    loadAssets();
    QTemporaryDir folder;
    const auto store = PreferenceStore::open(folder.filePath("preferences.json"));
    EmojiLibrary library(*store);
    const EmojiIndex index = test::await(library.loadEmojiIndex());
    // The German entry of the grinning face, as the emoji picker's data writes it.
    const QString entry = "froh | fröhlich | Gesicht | grinsen | haha | lachen | lol | lustig | Smiley";
    for (const QString& word : entry.split(" | ")) {
        const QList<EmojiRecord> found = searchEmojiIndex(word, index);
        // Other emoji may share a keyword, so the test asks that the face is among the results and
        // not where it ranks.
        EXPECT_TRUE(std::ranges::any_of(found, [](const EmojiRecord& emoji) { return emoji.text == "😀"; }))
            << qPrintable(word);
    }
}

TEST(SchedulePresets, CountCalendarDaysAcrossAClockChange) {
    using enum SchedulePreset;
    const auto inBerlin = [](const QString& text) {
        const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
        // Only the date and the clock time are taken from the parsed value, so the time zone of
        // the machine has no influence.
        return QDateTime(time.date(), time.time(), QTimeZone("Europe/Berlin"));
    };
    // In Berlin the clock jumps from 02:00 to 03:00 on 29 March 2026, so one hour after 01:30:05
    // is 03:30:05. The day of 25 October has 25 hours: 24 hours after 00:30 is still the same
    // date, which is why days are counted by the calendar. A moment that equals the preset moves
    // on, as 18:00 does to the next evening, and on a Monday the next one is a week away, even at
    // 07:00.
    const std::tuple<SchedulePreset, QString, QString> cases[] = {
        {inOneHour, "2026-03-29T01:30:05", "2026-03-29T03:30:05"},
        {thisEvening, "2026-03-10T17:59", "2026-03-10T18:00"},
        {thisEvening, "2026-03-10T18:00", "2026-03-11T18:00"},
        {tomorrowMorning, "2026-03-28T23:30", "2026-03-29T08:00"},
        {tomorrowMorning, "2026-10-25T00:30", "2026-10-26T08:00"},
        {nextMonday, "2026-03-09T07:00", "2026-03-16T09:00"},
        {nextMonday, "2026-03-28T23:30", "2026-03-30T09:00"},
        {nextMonday, "2026-10-25T00:30", "2026-10-26T09:00"},
    };
    for (const auto& [preset, now, moment] : cases)
        EXPECT_EQ(resolve(preset, inBerlin(now)), inBerlin(moment)) << qPrintable(now);
}

}  // namespace
}  // namespace ostrel
