/*
 * Decides when reply suggestions appear for a composer, and for which message. Changes of the
 * chat, the settings, the mutes and the preferences lead to evaluate, which clears the chips,
 * takes a cached answer or starts a timer for generate. generate waits for the suggester, puts the
 * outcome in the cache and calls evaluate again. _shownFor, _failedFor, _staleFor and
 * _dismissedFor each hold the message that an outcome belongs to, so that evaluate can tell a
 * settled message from a new one.
 */
#include "features/ai/chat/suggestion_chips.h"

#include "core/ai/ai_settings.h"
#include "core/ai/style_learning.h"
#include "core/prefs/chat_prefs.h"
#include "features/chat/base/chat_controller.h"
#include "features/chat/suggestion_cache.h"

namespace ostrel {

SuggestionChipsController::SuggestionChipsController(Services services, std::shared_ptr<ChatController> chat,
                                                     TranscriptLookup transcriptOf,
                                                     std::function<bool()> hasText)
    : _services(services),
      _chat(std::move(chat)),
      _transcriptOf(std::move(transcriptOf)),
      _hasText(std::move(hasText)) {
    connect(_chat.get(), &ChatController::changed, this, &SuggestionChipsController::evaluate);
    const auto availability = [this] {
        emit changed();
        evaluate();
    };
    connect(&_services.settings, &AiSettingsController::changed, this, availability);
    connect(&_services.mutes, &AiRoomMutesController::changed, this, availability);
    connect(&_services.prefs, &ChatPrefsController::changed, this, availability);
    // A chat that stays empty for a while arms without a message to answer, so a later one gets no chips.
    _opening.start(kOpening, [this] { _armed = true; });
    // Queued, so that the owner can connect to the signals before the first evaluation sends any.
    QMetaObject::invokeMethod(this, &SuggestionChipsController::evaluate, Qt::QueuedConnection);
}

bool SuggestionChipsController::isShown() const {
    // Off, the chat goes to the service only when the user asks.
    return _services.prefs.prefs().aiSuggestAutomatically &&
           _services.suggester.isAvailableIn(_chat->roomId().toString()) && !_hasText();
}

// The controller can outlive its composer, so the text check is replaced by one that says yes
// without looking. isShown is then false, and a later evaluate starts nothing.
void SuggestionChipsController::forgetComposer() {
    _hasText = [] { return true; };
    _debounce.stop();
    _opening.stop();
    clear();
}

void SuggestionChipsController::clear() {
    if (_chips.isEmpty() && !_failedFor) return;
    _chips.clear();
    _shownFor.reset();
    _failedFor.reset();
    emit changed();
}

void SuggestionChipsController::dismiss() {
    // A failure can be dismissed too; evaluate then leaves the message without chips.
    _dismissedFor = _shownFor ? _shownFor : _failedFor;
    _chips.clear();
    _shownFor.reset();
    _failedFor.reset();
    emit changed();
}

// The newest message from someone else decides; if it has no time, it does not count as stale.
bool SuggestionChipsController::isStale(const std::vector<SuggestionMessage>& messages) const {
    for (auto message = messages.rbegin(); message != messages.rend(); ++message) {
        if (message->isOwn) continue;
        return message->time && message->time->secsTo(_services.clock.now()) > kStaleAfterSeconds;
    }
    return false;
}

void SuggestionChipsController::evaluate() {
    emit changed();
    if (!isShown()) {
        _debounce.stop();
        clear();
        return;
    }
    const QString roomId = _chat->roomId().toString();
    if (!_armed) {
        if (roomSuggestionContext(*_chat, _transcriptOf).empty()) return;
        _armed = true;
        _opening.stop();
        // If the newest message is the user's own, this stays empty, and no later id can equal it.
        _openingFor = latestIncomingMessageId(*_chat);
    }
    const auto id = latestIncomingMessageId(*_chat);
    // Opened with A as the newest message, the chat gets chips for A only; once B arrives, B != A
    // takes them away.
    if (!id || id == _dismissedFor || id != _openingFor) {
        _debounce.stop();
        clear();
        return;
    }
    if (id == _shownFor || id == _failedFor || id == _staleFor || _generating) return;
    if (const auto cached = _services.cache.answerFor(_chat->roomId(), *id)) {
        _debounce.stop();
        _chips = *cached;
        _shownFor = id;
        _failedFor.reset();
        emit changed();
        return;
    }
    if (_services.cache.failedRecently(_chat->roomId(), *id)) {
        _failedFor = id;
        return;
    }
    if (isStale(roomSuggestionContext(*_chat, _transcriptOf))) {
        _staleFor = id;
        return;
    }
    _debounce.start(kDebounce, [this, id = *id] { generate(id); });
}

Detached SuggestionChipsController::generate(matrix::EventId id) {
    if (_generating) co_return;
    _generating = true;
    emit changed();
    const matrix::RoomId room = _chat->roomId();
    QStringList answer;
    bool failed = false;
    try {
        _services.style.refreshIfStale();
        answer = co_await _services.suggester.suggest(suggestionSourceFor(*_chat, _transcriptOf));
    } catch (const Cancelled&) {
        // AI was turned off for the room meanwhile: nothing to show, and nothing to remember.
        _generating = false;
        // _generating must be false by now, or evaluate would return at its check of that flag.
        evaluate();
        co_return;
    } catch (const std::exception& error) {
        qWarning().noquote() << "Ostrel: AI reply suggestion failed (" + QString::fromUtf8(error.what()) +
                                    ")";
        failed = true;
    }
    // An empty answer counts as a failure.
    if (failed || answer.isEmpty()) {
        _services.cache.storeFailure(room, id);
        _chips.clear();
        _shownFor.reset();
        _failedFor = id;
    } else {
        _services.cache.store(room, id, answer);
        // If a newer message came during the wait, the answer goes to the cache only.
        if (latestIncomingMessageId(*_chat) == id) {
            _chips = answer;
            _shownFor = id;
            _failedFor.reset();
        }
    }
    _generating = false;
    // Applies what changed during the wait. If the composer has text by now, the chips just set
    // are cleared, and a later evaluate with an empty composer takes them from the cache.
    evaluate();
}

}  // namespace ostrel
