/*
 * Joins two ways to get a reply suggestion for one composer: chips that appear by themselves and a
 * sheet that the user opens. Both use the same suggester and transcripts, and a choice in either
 * leaves as the chosen signal.
 */
#include "features/ai/chat/composer_suggestions.h"

#include "core/overlays/overlays.h"
#include "features/ai/ai_strings.h"
#include "features/ai/chat/suggestions_sheet.h"
#include "features/chat/base/chat_controller.h"
#include "views/ai.h"

namespace ostrel {

// Members are built in the order of their declaration, as _chips reads _services and _chat, and
// _chipsView reads _chips. The lambda refers to the composer, so the destructor calls
// forgetComposer: others may still share the controller.
AiComposerSuggestions::AiComposerSuggestions(Services services, ComposerAccess& composer,
                                             std::shared_ptr<ChatController> chat)
    : _services(services),
      _chat(std::move(chat)),
      _chips(std::make_shared<SuggestionChipsController>(
          _services.chips, _chat, _services.transcriptOf,
          [&composer] { return !composer.text().trimmed().isEmpty(); })),
      _chipsView(views::ai::SuggestionChipRow, _chips) {
    connect(_chips.get(), &SuggestionChipsController::applied, this, &ComposerSuggestions::chosen);
    connect(_chips.get(), &SuggestionChipsController::changed, this, &ComposerSuggestions::changed);
}

bool AiComposerSuggestions::isAvailable() const {
    return _services.chips.suggester.isAvailableIn(_chat->roomId().toString());
}

Detached AiComposerSuggestions::suggest() {
    const auto sheet = std::make_shared<AiSuggestionsSheetController>(
        _services.chips.suggester, _services.mutes, suggestionSourceFor(*_chat, _services.transcriptOf));
    co_await _services.overlays.showOstrelSheet(View(views::ai::AiSuggestionsSheet, sheet),
                                                AiStrings().suggestedReplies());
    // The shared pointer held here lets the choice be read after the sheet has closed.
    if (const auto& picked = sheet->picked()) emit chosen(*picked);
}

}  // namespace ostrel
