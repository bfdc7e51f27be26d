/*
 * Asks a language model for a translation: `translateText` sends a system and a user message,
 * awaits the reply and strips a label or quotation marks that wrap it. Nothing is kept between
 * calls.
 */
#include "core/ai/translation.h"

#include <array>

#include "base/text.h"

namespace ostrel {

std::vector<AiMessage> buildTranslationPrompt(const QString& targetLanguage, const QString& text) {
    const QString system =
        u"You are a translator. Translate the user message into %1. Reply with the translation and nothing "
        u"else: "
        u"no quotation marks, no notes, no explanation, no language label. Keep emoji, names, links, code "
        u"blocks "
        u"and line breaks exactly as they are. If the message is already in %1, repeat it unchanged."_qs.arg(
            targetLanguage);
    return {{.role = AiRole::system, .content = system},
            {.role = AiRole::user, .content = truncated(text, kLongestTranslatedText)}};
}

QString cleanTranslation(const QString& reply) {
    QString text = reply.trimmed();
    // At most one label is removed, and the white space after it goes too, so that the quotation
    // mark check below sees the text itself.
    for (const QStringView label : {u"translation:", u"übersetzung:", u"uebersetzung:"}) {
        if (text.toLower().startsWith(label)) {
            text = text.sliced(label.size());
            while (!text.isEmpty() && text.front().isSpace()) text.remove(0, 1);
            break;
        }
    }
    // A pair of marks needs two characters; an empty text has no `front()`, and a lone mark would
    // give `sliced` a negative length.
    if (text.size() < 2) return text;
    static constexpr std::array<std::pair<char16_t, char16_t>, 4> kQuotes{
        {{u'"', u'"'}, {u'«', u'»'}, {u'“', u'”'}, {u'„', u'“'}}};
    for (const auto& [open, close] : kQuotes) {
        if (text.front() != open || text.back() != close) continue;
        const QStringView inner = QStringView(text).sliced(1, text.size() - 2);
        // A closing mark further in means that the outer marks are not one pair: `"Yes" or "no"`
        // stays whole, while `"Yes"` becomes `Yes`.
        if (!inner.contains(QChar(close))) return inner.trimmed().toString();
    }
    return text;
}

// Takes its arguments by value, because the coroutine's frame must keep them alive across the
// await.
Task<QString> translateText(QString model, AiProvider provider, QString targetLanguage, QString text) {
    constexpr int kMaxTokens = 2000;
    const QString reply = co_await provider.complete(buildTranslationPrompt(targetLanguage, text), model,
                                                     kMaxTokens, 1, {.temperature = 0.2});
    co_return cleanTranslation(reply);
}

}  // namespace ostrel
