/*
 * Runs the text side of a chat's composer. Changes in the field stage a draft, start a delayed
 * commit and drive the typing notice; a submit builds the body and its relations, empties the
 * composer and sends in the background. The chat controller holds the intent to reply or edit, and
 * `onIntentChanged` follows it: an edit puts its text into the field and parks what was there in
 * `_textBeforeEdit`. `send` and `cancelIntent` must take the parked text before they clear the
 * intent, because `onIntentChanged` discards it once the edit has ended.
 */
#include "features/chat/composer/chat_composer_state.h"

#include "core/ports/ai_port.h"
#include "core/ports/transcription_port.h"
#include "core/prefs/chat_prefs.h"
#include "features/chat/base/chat_controller.h"
#include "features/chat/composer/code_mode.h"
#include "features/chat/composer/composer_insert_controller.h"
#include "features/chat/composer/draft_store.h"
#include "features/chat/composer/emoji/emoji_picker.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/timeline/timeline.h"

namespace ostrel {

using matrix::EventId;

namespace {

constexpr auto kDraftSaveDelay = 600ms;

// Wraps a send that is then detached: no caller is left to catch its exception, so it ends here in
// the log.
Task<> logFailure(Task<matrix::SendResult> sending) {
    try {
        co_await std::move(sending);
    } catch (const std::exception& error) {
        qDebug("Ostrel: send failed, the bubble shows it (%s)", error.what());
    }
}

}  // namespace

ChatComposerState::ChatComposerState(std::shared_ptr<ChatController> chat, Services services)
    : _chat(std::move(chat)),
      _services(std::move(services)),
      _field(_services.prefs),
      _mentions(*_chat, _field),
      _attachments(*_chat, _field, _services.attachments),
      _scheduled(_services.scheduling, *_chat->client(), _chat->roomId()),
      _voice(_services.makeVoice([this](bool isFirstAttempt) { return takeVoiceRelations(isFirstAttempt); })),
      _typing(*_chat, _services.prefs, _services.clock),
      _draftTimer(_services.clock) {
    // The draft goes in before the signals are connected, so restoring it neither stages it again
    // nor reports typing.
    _field.setText(_services.drafts.read(account(), _chat->roomId()));
    connect(&_field, &ComposerField::changed, this, &ChatComposerState::onFieldChanged);
    connect(&_field, &ComposerField::submitted, this, &ChatComposerState::send);
    connect(&_field, &ComposerField::codeShortcutPressed, this, &ChatComposerState::toggleCodeMode);
    connect(&_field, &ComposerField::focusGained, this, [this] { _chat->showNewest(); });

    connect(_chat.get(), &ChatController::composerIntentChanged, this, &ChatComposerState::onIntentChanged);
    connect(_chat.get(), &ChatController::changed, this, &ChatComposerState::refreshTarget);
    // An edit that is under way already has its text in the draft, and nothing before it to give back.
    if (isEditing()) _textBeforeEdit = QString();
    onIntentChanged();

    _services.inserts.registerComposer(_chat->roomId(), *this, [this](const QString& text) {
        _field.insertAtCaret(text);
        _field.focus();
    });
    addDictation();
    addSuggestions();
    connect(&_services.transcription, &Port::changed, this, [this] {
        addDictation();
        emit laterFeaturesChanged();
    });
    connect(&_services.ai, &Port::changed, this, [this] {
        addSuggestions();
        emit laterFeaturesChanged();
    });
}

ChatComposerState::~ChatComposerState() {
    _services.inserts.unregisterComposer(_chat->roomId(), *this);
    // Text staged since the last commit may still be waiting for the timer, which goes away with
    // this object.
    _services.drafts.commit(account(), _chat->roomId());
}

matrix::RoomId ChatComposerState::room() const {
    return _chat->roomId();
}

QString ChatComposerState::account() const {
    return _chat->client()->name();
}

void ChatComposerState::replaceText(const QString& text) {
    _field.setText(text);
}

void ChatComposerState::insertText(const QString& text) {
    _field.insertAtCaret(text);
    _field.focus();
}

std::pair<qsizetype, qsizetype> ChatComposerState::selection() const {
    const TextValue& value = _field.value();
    // Puts the ends in order whichever way the text was selected: an anchor at 7 and a caret at 3
    // give (3, 7).
    return std::minmax(value.anchor, value.caret);
}

// Runs again whenever the transcription port changes, so dictation can come or go while the
// composer is open. The dictation is the receiver of the connection, which therefore ends when the
// object is replaced.
void ChatComposerState::addDictation() {
    _dictation = _services.transcription.makeDictation(*this);
    if (_dictation)
        connect(&_attachments, &ComposerAttachments::dictationPicked, dictation(),
                &ComposerDictation::toggle);
}

void ChatComposerState::addSuggestions() {
    _suggestions = _services.ai.makeSuggestions(*this);
    if (!_suggestions) return;
    connect(suggestions(), &ComposerSuggestions::chosen, this, [this](const QString& text) {
        _field.setText(text);
        _field.focus();
    });
    // With the suggestions as context, the connection ends when they are replaced, and the pointer
    // held by the lambda is not used after that.
    connect(&_field, &ComposerField::hasTextChanged, suggestions(),
            [suggestions = suggestions()] { suggestions->composerChanged(); });
}

Detached ChatComposerState::openPicker() {
    const auto& openMediaPicker = _services.openMediaPicker;
    const auto emoji =
        co_await (openMediaPicker ? openMediaPicker() : pickEmoji(_services.overlays, _services.emoji));
    if (emoji) _field.insertAtCaret(*emoji);
    _field.focus();
}

Detached ChatComposerState::schedule() {
    matrix::Room* room = _chat->room();
    const QString typed = _field.text();
    const QString body = composedBody(typed, format());
    // The exchange stands last, so the flag is set only when every other check has passed. Set any
    // earlier, a blank text would leave it on, since `done` is not there yet to reset it.
    if (!room || body.isEmpty() || isEditing() || std::exchange(_scheduling, true)) co_return;
    const Finally done(this, [this] { _scheduling = false; });

    const ScheduledMessage message{.roomId = room->id(),
                                   .body = body,
                                   .replyToEventId = room->outbox().serverIdOf(_chat->replyToEventId()),
                                   .markdown = _services.prefs.prefs().markdownFormatting,
                                   .asCode = _codeMode};
    const bool isScheduled = co_await scheduleMessage(_services.scheduling, message, this);
    // What was typed while the server was asked is not part of the message.
    if (isScheduled && _field.text() == typed) startAfresh();
    _field.focus();
}

bool ChatComposerState::isEditing() const {
    return !_chat->editEventId().isEmpty();
}

bool ChatComposerState::isReplying() const {
    return !_chat->replyToEventId().isEmpty();
}

void ChatComposerState::cancelIntent() {
    // Only an edit changes the text here; cancelling a reply leaves what was typed in the field.
    if (isEditing()) _field.setText(std::exchange(_textBeforeEdit, std::nullopt).value_or(QString()));
    _chat->clearComposerIntent();
    _field.focus();
}

void ChatComposerState::send() {
    matrix::Room* room = _chat->room();
    const TextFormat textFormat = format();
    const QString body = composedBody(_field.text(), textFormat);
    // While the same text is being scheduled, sending it now would deliver it twice.
    if (!room || body.isEmpty() || _scheduling) return;

    // The version on screen is the one that the edit replaces.
    const matrix::EventPtr edited = isEditing() ? _chat->eventById(_chat->editEventId()) : nullptr;
    const matrix::Relations relations{
        .inReplyTo = isReplying() ? _chat->eventById(_chat->replyToEventId()) : nullptr,
        .edits = _chat->editEventId(),
        .editedMentions =
            edited ? Json(_chat->timeline()->displayEvent(edited)->content["m.mentions"]) : Json()};
    // Copied before `startAfresh` ends the edit and the parked text is dropped.
    const QString textBeforeEdit = isEditing() ? _textBeforeEdit.value_or(QString()) : QString();
    startAfresh();
    // Has to follow `startAfresh`, which empties both the field and the stored draft. The change
    // made here stages the restored text as the draft again.
    if (!textBeforeEdit.isEmpty()) _field.setText(textBeforeEdit);
    _chat->showNewest(JumpToNewest::always);
    logFailure(sendTextMessage(*room, body, textFormat, {.relations = relations})).detach();
}

matrix::Relations ChatComposerState::takeVoiceRelations(bool isFirstAttempt) {
    _chat->showNewest(JumpToNewest::always);
    // A retry replies to what the first attempt did, and leaves the present reply alone.
    if (!isFirstAttempt) return {};
    const matrix::Relations relations{.inReplyTo =
                                          isReplying() ? _chat->eventById(_chat->replyToEventId()) : nullptr};
    if (!isEditing()) _chat->clearComposerIntent();
    return relations;
}

void ChatComposerState::startAfresh() {
    _field.clear();
    setCodeMode(false);
    _chat->clearComposerIntent();
    // Written at once instead of after the delay, so that text already sent does not return as a
    // draft.
    _services.drafts.write(account(), _chat->roomId(), {});
}

TextFormat ChatComposerState::format() const {
    return textFormatOf(_codeMode, _services.prefs.prefs().markdownFormatting);
}

void ChatComposerState::setCodeMode(bool on) {
    if (assign(_codeMode, on)) emit codeModeChanged();
}

void ChatComposerState::onFieldChanged() {
    _services.drafts.stage(account(), _chat->roomId(), _field.text());
    // The text is already staged above; only the commit waits, so that not every keystroke causes
    // one.
    _draftTimer.start(kDraftSaveDelay, [this] { _services.drafts.commit(account(), _chat->roomId()); });
    _field.hasText() ? _typing.poke() : _typing.stop();
}

void ChatComposerState::onIntentChanged() {
    // Holds only when the edited message changes, so starting or switching a reply leaves the text
    // and code mode alone. The new id is stored before `loadEdit` reads it.
    if (assign(_loadedEditId, _chat->editEventId())) {
        if (isEditing()) {
            loadEdit();
        } else {
            setCodeMode(false);
            _textBeforeEdit.reset();
        }
    }
    if (isReplying()) _field.focus();
    refreshTarget();
    emit intentChanged();
}

void ChatComposerState::loadEdit() {
    const auto view = _chat->viewFor(_loadedEditId);
    if (!view) return;
    setCodeMode(wasSentAsCode(view->rawBody, view->formattedBody));
    // Going straight from one edit to another keeps what was parked first: with "hi" typed,
    // editing one message and then a second still gives back "hi", not the first message's text.
    if (!_textBeforeEdit) _textBeforeEdit = _field.text();
    _field.setText(view->rawBody.isEmpty() ? view->plainBody : view->rawBody);
    _field.focus();
}

// Runs when the chat changes as well as when the intent does, so a target that was not loaded is
// filled in once the chat can supply it. An edit takes precedence over a reply. `simplified` folds
// line breaks into single spaces.
void ChatComposerState::refreshTarget() {
    const EventId& id = isEditing() ? _chat->editEventId() : _chat->replyToEventId();
    const auto view = id.isEmpty() ? std::nullopt : _chat->viewFor(id);
    if (assign(_target, view ? Target{view->senderName, view->plainBody.simplified()} : Target()))
        emit targetChanged();
}

}  // namespace ostrel
