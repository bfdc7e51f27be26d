/*
 * Pins down the search behind the chat list, from folding text and parsing a query to matching,
 * scoring, ordering, highlighting and excerpts. Most cases go through SearchQuery::parse, whose
 * tokens are then held against plain texts or a ChatCandidate. Scores are compared as exact
 * numbers, so a changed weight shows up here.
 */
#include "core/search/ranking.h"

#include <gmock/gmock.h>

#include "features/rooms/model/chat_candidate.h"

namespace ostrel::test {
namespace {

using testing::ElementsAre;

// Scores one field of weight 1, which leaves the result free of any weighting between fields.
std::optional<double> scoreOf(const QString& query, const QString& mainField) {
    return scoreFields(SearchQuery::parse(query), std::array{SearchField::of(mainField, 1)});
}

TEST(Ranking, FoldsCaseAndAccents) {
    // An umlaut becomes two letters whether it comes as one character or as a letter with a
    // combining mark, while the mark on Zoë is just dropped.
    const std::pair<QString, QString> cases[] = {
        {"Müller", "mueller"}, {"MÜLLER", "mueller"}, {"Mu\u0308ller", "mueller"},
        {"Straße", "strasse"}, {"Ærø", "aero"},       {"Zoë", "zoe"},
        {"Zoe\u0308", "zoe"},  {"İz", "iz"},          {"ПРИВЕТ 😀", "привет 😀"}};
    for (const auto& [text, folded] : cases) EXPECT_EQ(foldText(text), folded);
}

TEST(Ranking, ParsesWordsAndPhrases) {
    // An unclosed quote runs to the end, and a quote inside a word is an ordinary character.
    // Repeated words count once after folding, but a phrase and a word of the same text stay two
    // tokens.
    const std::pair<QString, QList<QueryToken>> cases[] = {{"  ", {}},
                                                           {R"("")", {}},
                                                           {R"("big   ca)", {{"big ca", true}}},
                                                           {"cat CAT", {{"cat"}}},
                                                           {R"("cat"cat)", {{"cat", true}, {"cat"}}},
                                                           {R"(a"b c)", {{R"(a"b)"}, {"c"}}}};
    for (const auto& [raw, tokens] : cases)
        EXPECT_EQ(SearchQuery::parse(raw).tokens, tokens) << raw.toStdString();
}

TEST(Ranking, TellsHowATokenMatches) {
    using enum MatchKind;
    // The best match wins, not the first: "hannah ann" holds "ann" inside its first word, yet
    // counts as wordStart. Two wrong letters are too many for the seven of "mxxller" but not for
    // the nine of "bxrthdxys", so the swap in "meetnig" must count as one error. Phrases and the
    // short "ann" get no tolerance.
    const std::tuple<QString, QueryToken, std::optional<MatchKind>> cases[] = {
        {"ann", {"ann"}, exact},
        {"anna", {"ann"}, prefix},
        {"hannah ann", {"ann"}, wordStart},
        {"@alice:example", {"alice"}, wordStart},
        {"joanna", {"ann"}, contains},
        {"mueller", {"muller"}, fuzzy},
        {"the birthdayparty", {"birthdy"}, fuzzy},
        {"meeting", {"meetnig"}, fuzzy},
        {"mueller", {"muller", true}, {}},
        {"anx", {"ann"}, {}},
        {"mueller", {"mxxller"}, {}},
        {"birthdays", {"bxrthdxys"}, fuzzy},
        {"", {"a"}, {}}};
    for (const auto& [text, token, kind] : cases)
        EXPECT_EQ(matchToken(text, token), kind) << token.text.toStdString();
}

TEST(Ranking, ScoresEveryTokenAndTheWholeQuery) {
    EXPECT_EQ(scoreOf("team", "Team"), 150);
    EXPECT_EQ(scoreOf("team meeting", "team meeting notes"), 90);
    // One token without a match costs the text its score, however well the others do. A blank
    // query has no token that could fail and gives 0.
    EXPECT_EQ(scoreOf("team zebra", "team meeting notes"), std::nullopt);
    EXPECT_EQ(scoreOf(" ", "anything"), 0);
}

TEST(Ranking, OrdersByScoreAndThenByTime) {
    // At an equal score the later time comes first, and a rank without a time comes last.
    const Rank inOrder[] = {{2}, {1, 20}, {1, 10}, {1}};
    for (std::size_t i = 1; i < std::size(inOrder); ++i) {
        EXPECT_TRUE(compareRanked(inOrder[i - 1], inOrder[i]) < 0);
        EXPECT_TRUE(compareRanked(inOrder[i], inOrder[i - 1]) > 0);
    }
}

TEST(Ranking, HighlightsTheSourceText) {
    // The ranges 2 to 4 and 0 to 2 touch and are joined into one.
    EXPECT_THAT(highlightRanges("abcd", SearchQuery::parse("cd ab")), ElementsAre(HighlightRange{0, 4}));
    // Positions count in the source, not in the folded text: "Müller" takes 6 units there, against
    // 7 for "mueller".
    EXPECT_THAT(highlightRanges("Herr Müller", SearchQuery::parse("mueller")),
                ElementsAre(HighlightRange{5, 11}));
    // The emoji takes two UTF-16 units and the space one, so the word starts at 3.
    EXPECT_THAT(highlightRanges("😀 birthdayparty", SearchQuery::parse("birthdy")),
                ElementsAre(HighlightRange{3, 10}));
}

TEST(Ranking, CutsAnExcerptAtAWordAndNeverInsideACharacter) {
    // The needle stands at 200. The excerpt starts at 171, just after the space at 170, and takes
    // 120 units, which ends it among the c's.
    const QString text = QString(170, 'a') + ' ' + QString(28, 'b') + " needle " + QString(93, 'c');
    EXPECT_EQ(snippetFor(text, SearchQuery::parse("needle")), "…" + text.mid(171, 120) + "…");
    EXPECT_EQ(snippetFor(" a \n b ", {}), "a b");
    // Without spaces there is no word to cut at, and each emoji is a surrogate pair that a cut
    // could split.
    const QString emoji = QString("😀").repeated(100);
    EXPECT_TRUE(snippetFor(emoji + "-needle-" + emoji, SearchQuery::parse("needle")).isValidUtf16());
}

TEST(Ranking, FindsChatsByPartnerAndTopicAndPrefersCloseOnes) {
    const auto score = [](const ChatCandidate& chat) {
        return scoreChat(chat, SearchQuery::parse("kim")).value_or(0);
    };
    EXPECT_DOUBLE_EQ(score({.name = "Kim"}), 150);
    EXPECT_DOUBLE_EQ(score({.name = "Kim", .isDirect = true, .isFavourite = true}), 165);
    EXPECT_DOUBLE_EQ(score({.name = "Holiday", .people = {"@kim:example.org", "K."}}), 48);
    EXPECT_DOUBLE_EQ(score({.name = "Holiday", .topic = "kim"}), 50);
    EXPECT_DOUBLE_EQ(score({.name = "Holiday"}), 0);
}

TEST(Ranking, SearchesACopiedChatByItsOwnTexts) {
    const SearchQuery kim = SearchQuery::parse("kim");
    const ChatCandidate original{.name = "Kim"};
    // Scored before it is copied, so that anything kept from the scoring would go along with the
    // copy. The copy must still follow its own name.
    ASSERT_TRUE(scoreChat(original, kim));

    ChatCandidate renamed = original;
    renamed.name = "Holiday";
    EXPECT_FALSE(scoreChat(renamed, kim));
    EXPECT_TRUE(scoreChat(renamed, SearchQuery::parse("holiday")));
    renamed = original;
    EXPECT_TRUE(scoreChat(renamed, kim));
}

}  // namespace
}  // namespace ostrel::test
