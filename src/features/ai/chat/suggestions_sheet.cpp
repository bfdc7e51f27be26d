/*
 * Asks the suggester for replies as soon as the sheet exists, and for a draft or an answer when
 * the user submits a text. The two requests run independently, each with its own flag that turns
 * away a second start and its own error text. Picking a text or muting the room closes the sheet.
 */
#include "features/ai/chat/suggestions_sheet.h"

#include "core/ai/ai_settings.h"
#include "core/utils/describe_error.h"
#include "features/ai/ai_strings.h"

namespace ostrel {

AiSuggestionsSheetController::AiSuggestionsSheetController(ReplySuggester& suggester,
                                                           AiRoomMutesController& mutes,
                                                           SuggestionSource source)
    : _suggester(suggester), _mutes(mutes), _source(std::move(source)) {
    // Queued, so the first request starts from the event loop after construction, and is dropped
    // if the sheet is destroyed before that.
    QMetaObject::invokeMethod(this, &AiSuggestionsSheetController::generate, Qt::QueuedConnection);
}

Detached AiSuggestionsSheetController::generate() {
    if (_loading) co_return;
    _loading = true;
    _error.clear();
    emit changed();
    try {
        const QStringList answer = co_await _suggester.suggest(_source);
        _suggestions = answer;
        _error = answer.isEmpty() ? AiStrings().noSuggestions() : QString();
    } catch (const Cancelled&) {
        // AI was turned off for the room meanwhile.
    } catch (const std::exception& failure) {
        // Suggestions from an earlier run stay in place when a new one fails.
        _error = describeError(failure);
    }
    _loading = false;
    emit changed();
}

Detached AiSuggestionsSheetController::ask(QString text) {
    text = text.trimmed();
    if (text.isEmpty()) co_return;
    if (_asking) co_return;
    _asking = true;
    _instructionError.clear();
    emit changed();
    try {
        _answer = _questionMode ? co_await _suggester.answerQuestion(_source, text)
                                : co_await _suggester.answerInstruction(_source, text);
    } catch (const Cancelled&) {
    } catch (const std::exception& failure) {
        _instructionError = describeError(failure);
    }
    _asking = false;
    emit changed();
}

void AiSuggestionsSheetController::setQuestionMode(bool on) {
    _questionMode = on;
    _answer.reset();
    _instructionError.clear();
    emit changed();
}

void AiSuggestionsSheetController::pick(const QString& text) {
    // Stored before closing, so that picked() already has its value for whoever waits for the
    // close.
    _picked = text;
    close();
}

void AiSuggestionsSheetController::mute() {
    _mutes.setMuted(_source.roomId, true);
    close();
}

}  // namespace ostrel
