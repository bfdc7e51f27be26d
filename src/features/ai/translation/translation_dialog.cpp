/*
 * Translates one text as soon as the dialog is created and puts either the translation or the
 * reason for its absence into the same text property. One signal at the end announces the result
 * together with the flags.
 */
#include "features/ai/translation/translation_dialog.h"

#include "core/ai/ai_settings.h"
#include "core/ai/translation.h"
#include "core/l10n/catalogue.h"
#include "core/overlays/overlays.h"
#include "core/utils/describe_error.h"
#include "features/ai/ai_strings.h"

namespace ostrel {

TranslationDialogController::TranslationDialogController(AiSettingsController& settings, Overlays& overlays,
                                                         QString text)
    : _settings(settings), _overlays(overlays) {
    translate(std::move(text)).detach();
}

Task<> TranslationDialogController::translate(QString text) {
    const AiStrings texts;
    try {
        const auto provider = co_await _settings.buildProvider();
        const QString model = _settings.model().trimmed();
        // Missing setup gives a hint instead of a failure: _failed stays false and there is
        // nothing to copy.
        if (!provider || model.isEmpty()) {
            _text = texts.needsProvider();
        } else {
            const QString language = Strings::current().isGerman() ? u"German"_qs : u"English"_qs;
            const QString translation = co_await translateText(model, *provider, language, text);
            // An answer of only white space counts as empty and cannot be copied.
            _canCopy = !translation.trimmed().isEmpty();
            _text = _canCopy ? translation : texts.emptyTranslation();
        }
    } catch (const std::exception& error) {
        _text = describeError(error);
        _failed = true;
    }
    // Placed after the catch, so that the wait ends on failure too.
    _translating = false;
    emit changed();
}

void TranslationDialogController::copy() {
    const AiStrings texts;
    _overlays.copyToClipboard(_text, texts.translation());
}

}  // namespace ostrel
