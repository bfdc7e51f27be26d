#pragma once

#include <vector>

#include "core/ai/ai_provider.h"

namespace ostrel {

/// Longer texts are cut to this many characters before they are translated.
inline constexpr qsizetype kLongestTranslatedText = 4000;

/// The system message and the text, cut at a character boundary.
std::vector<AiMessage> buildTranslationPrompt(const QString& targetLanguage, const QString& text);

/// The reply without a "Translation:" label and without quotation marks around it all.
QString cleanTranslation(const QString& reply);

/// Into `targetLanguage`, the English name of a language ("German").
Task<QString> translateText(QString model, AiProvider provider, QString targetLanguage, QString text);

}  // namespace ostrel
