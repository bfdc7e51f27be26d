/*
 * Turns a list of the user's messages into measured writing habits, and those into prompt text, a
 * summary line and JSON. Texts are filtered first, so that links, commands and bare symbols don't
 * count; ratios, frequent first and last words, examples and a formality are then worked out from
 * the same filtered samples. Formality comes last, as it is judged from the ratios. The rooms'
 * messages can be interleaved into one list for a global profile, or measured room by room. Apart
 * from constant tables the functions share no state, and the current time is passed in.
 */
#include "core/ai/style_profile.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <QRegularExpression>

namespace ostrel {
namespace {

// Caps two things: the accepted samples of one profile, and the texts that
// `flattenOwnMessageBodies` returns, which are counted before unsuitable ones are filtered out.
constexpr qsizetype kMaxSamples = 200;
constexpr qsizetype kMaxExamples = 12;
// In UTF-16 units, as `QString::size` counts, so an emoji beyond the basic plane takes two.
constexpr qsizetype kLongestExample = 200;
constexpr qint64 kStaleAfterSeconds = 24 * 60 * 60;

// Indexed by the value of `StyleFormality`, both when writing and reading, so the order must
// follow the enum. The names are stored: after renaming one, profiles saved under the old name
// would read as neutral.
const QStringList kFormalityNames{"casual", "neutral", "formal"};

const QRegularExpression& linkPattern() {
    static const QRegularExpression kLink(u"https?://\\S+"_qs);
    return kLink;
}

bool isLetterOrDigit(char32_t point) {
    return QChar::isLetterOrNumber(point);
}

/// Lower case, without the run of other characters at either end. By hand, as it runs for every word.
QString normalisedWord(const QString& word) {
    // Works on whole code points, so that a letter stored as a surrogate pair is not split. Only
    // the ends are trimmed: "(Don't!)" becomes "don't", and "!!!" becomes empty, which callers
    // must expect.
    const QList<uint> points = word.toLower().toUcs4();
    auto first = points.begin();
    auto last = points.end();
    while (first != last && !isLetterOrDigit(*first)) ++first;
    while (last != first && !isLetterOrDigit(*(last - 1))) --last;
    QString result;
    for (auto point = first; point != last; ++point) result.append(QChar::fromUcs4(*point));
    return result;
}

// Not the same set as `isTrailingSymbol`: this one also takes U+2B00 to U+2BFF and U+203C, while
// the other also takes the arrows from U+2190 to U+21FF.
bool isEmojiCodePoint(char32_t c) {
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) ||
           c == 0x203C || c == 0x2757 || c == 0x2764 || c == 0xFE0F;
}

bool isTrailingSymbol(char32_t c) {
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || c == 0xFE0F ||
           (c >= 0x2190 && c <= 0x21FF);
}

// Goes through decimal text, so that the stored number stays short: 0.33333 with three decimals
// becomes 0.333.
double rounded(double value, int decimals) {
    return QString::number(value, 'f', decimals).toDouble();
}

// Keeps the order of the samples, so earlier ones win. Duplicates are found without regard to
// case, and the first spelling stays: of "Ok thanks" and "ok thanks", only "Ok thanks" is kept.
QStringList pickStyleExamples(const QStringList& samples) {
    QStringList examples;
    std::set<QString> seen;
    for (const QString& sample : samples) {
        if (examples.size() >= kMaxExamples) break;
        const QString text = sample.trimmed();
        if (!isStyleSample(text) || text.size() > kLongestExample) continue;
        if (seen.insert(text.toLower()).second) examples.append(text);
    }
    return examples;
}

// Adds up points for casual and for formal and needs a clear lead of either. With 5 words on
// average, 60% lower-case openings and no emoji or exclamation marks, casual gets 2 + 1 = 3 and
// formal 0.5; the lead of 2.5 gives casual, unless formal words make up for it.
StyleFormality inferFormality(const QStringList& samples, double averageWords, double emojiRatio,
                              double exclamationRatio, double lowercaseOpeningRatio) {
    // Compared with the result of `normalisedWord`, so entries in both sets must be single words
    // in lower case, with a letter or digit at either end.
    static const std::set<QString> kCasual{"lol",   "haha",  "yeah",  "yep",   "nope", "ok",  "okay",
                                           "gonna", "wanna", "kinda", "btw",   "thx",  "pls", "plz",
                                           "ya",    "u",     "ur",    "imo",   "idk",  "omg", "nah",
                                           "yup",   "cool",  "sure",  "cheers"};
    static const std::set<QString> kFormal{"regards",     "sincerely",    "kindly",    "therefore",
                                           "however",     "furthermore",  "regarding", "please",
                                           "accordingly", "nevertheless", "moreover"};
    double casual = (lowercaseOpeningRatio > 0.4 ? 2 : 0) + (emojiRatio > 0.25 ? 1.5 : 0) +
                    (exclamationRatio > 0.3 ? 1 : 0) + (averageWords < 8 ? 1 : 0);
    double formal =
        (averageWords > 22 ? 2 : 0) + (lowercaseOpeningRatio < 0.1 ? 1 : 0) + (emojiRatio < 0.03 ? 0.5 : 0);
    // Without samples the division below would be by zero.
    if (!samples.isEmpty()) {
        int casualHits = 0;
        int formalHits = 0;
        for (const QString& sample : samples) {
            for (const QString& word : wordsOf(sample)) {
                const QString normal = normalisedWord(word);
                casualHits += kCasual.contains(normal);
                formalHits += kFormal.contains(normal);
            }
        }
        const double count = static_cast<double>(samples.size());
        // Hits per sample, capped at 2 so that vocabulary can't outweigh everything else: 30
        // casual words in 10 samples would be 3 and count as 2.
        casual += std::clamp(casualHits / count, 0.0, 2.0);
        formal += std::clamp(formalHits / count, 0.0, 2.0);
    }
    // A lead below 1.5 either way stays neutral, so one weak sign, such as short messages alone,
    // doesn't decide.
    if (casual - formal >= 1.5) return StyleFormality::casual;
    if (formal - casual >= 1.5) return StyleFormality::formal;
    return StyleFormality::neutral;
}

}  // namespace

/// Links are rare, so the pattern only runs where one may be.
QString withoutLinks(const QString& text, const QString& replacement) {
    // The check and the pattern are both case-sensitive, so they agree on what may be a link.
    // `replace` changes the string it is called on, hence the copy.
    return text.contains(u"http") ? QString(text).replace(linkPattern(), replacement) : text;
}

bool isStyleSample(const QString& text) {
    const QString trimmed = text.trimmed();
    // Leaves out texts of less than two units, and those that begin with a slash or a quote mark.
    if (trimmed.size() < 2 || trimmed.startsWith(u'/') || trimmed.startsWith(u'>')) return false;
    const QList<uint> rest = withoutLinks(trimmed, {}).trimmed().toUcs4();
    return std::ranges::any_of(rest, [](uint point) { return isLetterOrDigit(point); });
}

QStringList wordsOf(const QString& text) {
    QStringList words;
    const QString plain = withoutLinks(text, u" "_qs);
    qsizetype start = -1;
    // Runs one step past the end, where `blank` is true, so that a last word without a space after
    // it is still closed. The end is tested first, which keeps `plain[i]` within range. For "hi
    // you" the words start at 0 and 4, and the second space adds no empty word.
    for (qsizetype i = 0; i <= plain.size(); ++i) {
        const bool blank = i == plain.size() || plain[i].isSpace();
        if (!blank && start < 0) start = i;
        if (blank && start >= 0) {
            words.append(plain.sliced(start, i - start));
            start = -1;
        }
    }
    return words;
}

bool containsEmoji(const QString& text) {
    return std::ranges::any_of(text.toUcs4(), [](char32_t c) { return isEmojiCodePoint(c); });
}

bool endsWithTerminalPunctuation(const QString& text) {
    // The three passes below depend on their order: closing brackets and quotes go first, then
    // symbols, then the space before those. "Great! 🎉" loses the emoji and the space and ends in
    // "!", and "(Done.)" loses the bracket and ends in ".".
    QList<uint> points = text.trimmed().toUcs4();
    const auto isClosing = [](uint c) {
        return QChar::isSpace(c) || c == u')' || c == u']' || c == u'}' || c == u'"' || c == u'\'';
    };
    while (!points.isEmpty() && isClosing(points.back())) points.removeLast();
    while (!points.isEmpty() && isTrailingSymbol(points.back())) points.removeLast();
    while (!points.isEmpty() && QChar::isSpace(points.back())) points.removeLast();
    if (points.isEmpty()) return false;
    const uint last = points.back();
    return last == u'.' || last == u'!' || last == u'?' || last == u'…';
}

QStringList topTokens(const std::map<QString, int>& counts) {
    std::vector<std::pair<QString, int>> frequent;
    for (const auto& [token, count] : counts) {
        if (count >= 2) frequent.emplace_back(token, count);
    }
    // The map yields tokens in sorted order and the sort is stable, so ties stay in that order and
    // the result is repeatable: so 5, hi 3, hey 3, ok 1 gives so, hey, hi.
    std::ranges::stable_sort(frequent,
                             [](const auto& left, const auto& right) { return left.second > right.second; });
    QStringList top;
    for (const auto& entry : frequent | std::views::take(3)) top.append(entry.first);
    return top;
}

StyleProfile buildStyleProfile(const QStringList& texts, const QDateTime& now) {
    QStringList samples;
    for (const QString& text : texts) {
        // Counts accepted samples, not texts looked at, so unsuitable messages don't use up the
        // limit. Earlier texts take precedence.
        if (samples.size() >= kMaxSamples) break;
        const QString trimmed = text.trimmed();
        if (isStyleSample(trimmed)) samples.append(trimmed);
    }
    // Also keeps the divisions by `count` below from dividing by zero.
    if (samples.isEmpty()) return {};

    qint64 totalWords = 0;
    qint64 longest = 0;
    int emoji = 0, questions = 0, exclamations = 0, terminal = 0, lowercase = 0;
    std::map<QString, int> openers;
    std::map<QString, int> signOffs;
    for (const QString& sample : samples) {
        const QStringList words = wordsOf(sample);
        totalWords += words.size();
        longest = std::max<qint64>(longest, words.size());
        emoji += containsEmoji(sample);
        questions += sample.contains(u'?');
        exclamations += sample.contains(u'!');
        terminal += endsWithTerminalPunctuation(sample);
        const QChar first = sample.front();
        // The second test excludes characters without case: "3 pm" starts with a digit, which
        // equals its own lower case but is no lower-case opening.
        lowercase += first.toLower() == first && first.toUpper() != first;
        if (!words.isEmpty()) {
            if (const QString opener = normalisedWord(words.front()); opener.size() >= 2) ++openers[opener];
        }
        // A message of one word counts as an opener only, or the same word would be counted as a
        // sign-off too.
        if (words.size() >= 2) {
            if (const QString signOff = normalisedWord(words.back()); signOff.size() >= 2)
                ++signOffs[signOff];
        }
    }
    const double count = static_cast<double>(samples.size());
    StyleProfile profile{
        .sampleCount = samples.size(),
        .averageWords = static_cast<double>(totalWords) / count,
        .longestWords = longest,
        .emojiRatio = emoji / count,
        .questionRatio = questions / count,
        .exclamationRatio = exclamations / count,
        .lowercaseOpeningRatio = lowercase / count,
        .terminalPunctuationRatio = terminal / count,
        .commonOpeners = topTokens(openers),
        .commonSignOffs = topTokens(signOffs),
        .examples = pickStyleExamples(samples),
        .updatedAt = now,
    };
    // Needs the finished ratios, so it is set after the rest of the profile.
    profile.formality = inferFormality(samples, profile.averageWords, profile.emojiRatio,
                                       profile.exclamationRatio, profile.lowercaseOpeningRatio);
    return profile;
}

QString StyleProfile::toPromptBlock() const {
    // Too few samples would tell a model habits that may be chance, so nothing is said.
    if (sampleCount < kEnoughSamples) return {};
    // In the order of `StyleFormality`, which indexes it.
    static const QStringList kPhrases{"casual and informal", "conversational and neutral",
                                      "polished and fairly formal"};
    QStringList lines{u"The user writes in a style that is %1."_qs.arg(kPhrases[static_cast<int>(formality)]),
                      u"Their messages average %1 words (rarely more than %2)."_qs
                          .arg(static_cast<qint64>(std::floor(averageWords + 0.5)))
                          .arg(longestWords)};
    // Between the two limits no line is added, as the habit is mixed; the pairs of limits further
    // down work the same way.
    if (lowercaseOpeningRatio > 0.5)
        lines.append(u"They usually start sentences in lower case."_qs);
    else if (lowercaseOpeningRatio < 0.1)
        lines.append(u"They capitalise properly."_qs);
    if (terminalPunctuationRatio < 0.2) {
        lines.append(
            u"They normally do not end a message with a full stop or any other closing punctuation — "
            u"match that and leave it off."_qs);
    } else if (terminalPunctuationRatio > 0.8) {
        lines.append(u"They end their messages with proper closing punctuation."_qs);
    }
    if (emojiRatio > 0.35)
        lines.append(u"They use emoji often."_qs);
    else if (emojiRatio < 0.05)
        lines.append(u"They almost never use emoji."_qs);
    if (exclamationRatio > 0.3) lines.append(u"They use exclamation marks freely."_qs);
    if (!commonOpeners.isEmpty()) lines.append("They often open with: " + commonOpeners.join(u", ") + ".");
    if (!commonSignOffs.isEmpty()) lines.append("They often close with: " + commonSignOffs.join(u", ") + ".");
    return lines.join(u'\n');
}

QString StyleProfile::toExamplesBlock() const {
    // Depends only on there being examples, not on `kEnoughSamples`, so it can have text while
    // `toPromptBlock` is empty.
    if (examples.isEmpty()) return {};
    QStringList lines{u"A few messages the user actually wrote recently:"_qs};
    for (const QString& example : examples) lines.append(u'"' + example + u'"');
    return lines.join(u'\n');
}

QString StyleProfile::summary(bool english) const {
    if (sampleCount == 0) return english ? u"Not built yet"_qs : u"Noch nicht erstellt"_qs;
    if (sampleCount == 1)
        return english ? u"Only 1 message sampled so far"_qs : u"Erst 1 Nachricht ausgewertet"_qs;
    if (sampleCount < kEnoughSamples) {
        return (english ? u"Only %1 messages sampled so far"_qs : u"Erst %1 Nachrichten ausgewertet"_qs)
            .arg(sampleCount);
    }
    // An average of 7.9 words is short, 8 is medium-length and 20 is long.
    const int length = averageWords < 8 ? 0 : averageWords < 20 ? 1 : 2;
    static const QStringList kLengthsEn{"short", "medium-length", "long"};
    static const QStringList kLengthsDe{"kurze", "mittellange", "lange"};
    static const QStringList kFormalityEn{"casual", "neutral", "formal"};
    static const QStringList kFormalityDe{"locker", "neutral", "förmlich"};
    const int form = static_cast<int>(formality);
    const auto percent = static_cast<qint64>(std::round(emojiRatio * 100));
    if (english) {
        // Each `arg` call fills the lowest markers left, so the calls must follow the numbering:
        // the count, then both words at once, then the percentage. The bare percent sign after %4
        // stays as it is.
        return u"%1 messages · %2 replies · %3 · %4% with emoji"_qs.arg(sampleCount)
            .arg(kLengthsEn[length], kFormalityEn[form])
            .arg(percent);
    }
    return u"%1 Nachrichten · %2 Antworten · %3 · %4 % mit Emoji"_qs.arg(sampleCount)
        .arg(kLengthsDe[length], kFormalityDe[form])
        .arg(percent);
}

bool StyleProfile::isStale(const QDateTime& now) const {
    // A profile without a time is stale at once; one exactly 24 hours old is not yet.
    return !updatedAt || updatedAt->secsTo(now) > kStaleAfterSeconds;
}

Json StyleProfile::toJson() const {
    // Numbers are rounded on writing, so a profile read back can differ slightly from the one
    // built, for instance 8.04 words becoming 8.
    Json json =
        Json::object({{"v", 1}, {"sampleCount", sampleCount}, {"averageWords", rounded(averageWords, 1)}});
    json.set("longestWords", longestWords);
    json.set("emojiRatio", rounded(emojiRatio, 3));
    json.set("questionRatio", rounded(questionRatio, 3));
    json.set("exclamationRatio", rounded(exclamationRatio, 3));
    json.set("lowercaseOpeningRatio", rounded(lowercaseOpeningRatio, 3));
    json.set("terminalPunctuationRatio", rounded(terminalPunctuationRatio, 3));
    json.set("formality", kFormalityNames[static_cast<int>(formality)]);
    json.set("commonOpeners", commonOpeners);
    json.set("commonSignOffs", commonSignOffs);
    json.set("examples", examples);
    json.set("updatedAt", updatedAt ? Json(updatedAt->toString(Qt::ISODateWithMs)) : Json());
    return json;
}

// Anything but an object gives an empty profile, while a wrong type in `longestWords` or
// `formality` throws, so callers must be ready for `JsonError`.
StyleProfile StyleProfile::fromJson(JsonView value) {
    if (!value.isObject()) return {};
    const JsonView longest = value["longestWords"];
    const JsonView formality = value["formality"];
    if ((!longest.isNull() && !longest.asDouble()) || (!formality.isNull() && !formality.isString()))
        throw JsonError("A malformed style profile");
    const auto number = [&](const char* key) { return value[key].toDouble(); };
    const auto list = [&](const char* key) { return value[key].toStringList(); };
    // An unknown or absent name gives -1, which becomes neutral below instead of being cast to the
    // enum.
    const qsizetype form = kFormalityNames.indexOf(formality.toString());
    std::optional<QDateTime> updatedAt;
    if (const auto text = value["updatedAt"].asString()) {
        const QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
        // A time that can't be parsed is dropped, which makes `isStale` true.
        if (parsed.isValid()) updatedAt = parsed;
    }
    return {.sampleCount = static_cast<qint64>(number("sampleCount")),
            .averageWords = number("averageWords"),
            .longestWords = static_cast<qint64>(longest.toDouble()),
            .emojiRatio = number("emojiRatio"),
            .questionRatio = number("questionRatio"),
            .exclamationRatio = number("exclamationRatio"),
            .lowercaseOpeningRatio = number("lowercaseOpeningRatio"),
            .terminalPunctuationRatio = number("terminalPunctuationRatio"),
            .formality = form < 0 ? StyleFormality::neutral : static_cast<StyleFormality>(form),
            .commonOpeners = list("commonOpeners"),
            .commonSignOffs = list("commonSignOffs"),
            .examples = list("examples"),
            .updatedAt = updatedAt};
}

// Takes one text from each room per round, so that a busy room can't fill the limit alone. Rooms
// with a1, a2, a3 and b1 give a1, b1, a2, a3. Within a room the order is kept.
QStringList flattenOwnMessageBodies(const BodiesByRoom& bodies) {
    QStringList flat;
    for (qsizetype round = 0;; ++round) {
        bool any = false;
        for (const auto& [room, texts] : bodies) {
            if (round >= texts.size()) continue;
            any = true;
            flat.append(texts[round]);
            if (flat.size() >= kMaxSamples) return flat;
        }
        // A round in which no room had a text left ends the loop, which also covers an empty map.
        if (!any) return flat;
    }
}

std::map<QString, StyleProfile> buildRoomStyleProfiles(const BodiesByRoom& bodies, const QDateTime& now) {
    std::map<QString, StyleProfile> profiles;
    for (const auto& [room, texts] : bodies) {
        StyleProfile profile = buildStyleProfile(texts, now);
        // Rooms with too few usable samples get no entry, so a lookup must expect a room to be
        // absent. The test is on accepted samples, not on the number of texts.
        if (profile.sampleCount >= StyleProfile::kEnoughSamples) profiles.emplace(room, std::move(profile));
    }
    return profiles;
}

}  // namespace ostrel
