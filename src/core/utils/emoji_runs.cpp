/*
 * Finds emoji with one pattern, after a cheap scan that lets texts without high code units return
 * early. Neighbouring emoji form one run: two of two units each give start 0, length 4. A base
 * followed by U+FE0E, which asks for text style, is left out.
 */
#include "core/utils/emoji_runs.h"

#include <QRegularExpression>

namespace ostrel {

QList<TextRun> findEmojiRuns(const QString& text) {
    static const QRegularExpression kRun(R"((?x)(?:
          [\#*0-9] \x{FE0F}? \x{20E3}
        | (?: \p{Emoji_Presentation} | (?=[\x{1F000}-\x{1FAFF}]) \p{Emoji}
            | \p{Extended_Pictographic} (?=[\x{FE0F}\p{Emoji_Modifier}]) ) (?!\x{FE0E})
          (?: [\x{FE0F}\p{Emoji_Modifier}\x{E0020}-\x{E007F}] | \x{200D} \p{Extended_Pictographic} )*+
        )++)");
    // Every emoji has a unit above the alphabets, which spares most texts the search.
    constexpr char16_t kFirstSymbol = 0x20E3;
    // A keycap contains U+20E3 itself, and a sign such as U+00A9 counts only with U+FE0F or a
    // modifier after it, so neither is lost here.
    if (std::ranges::none_of(text, [](QChar unit) { return unit.unicode() >= kFirstSymbol; })) return {};

    QList<TextRun> runs;
    for (const QRegularExpressionMatch& match : kRun.globalMatch(text))
        runs.append({static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedLength())});
    return runs;
}

}  // namespace ostrel
