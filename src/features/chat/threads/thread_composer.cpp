/*
 * Sends what is typed in a thread's field and puts the text back if that fails. Typed and voice
 * messages get their relations from the same method, which looks at the timeline when it is
 * called. The chat may have no room or timeline, so both are checked before use.
 */
#include "features/chat/threads/thread_composer.h"

#include "core/matrix/room_status.h"
#include "core/overlays/overlays.h"
#include "core/prefs/chat_prefs.h"
#include "features/chat/base/chat_controller.h"
#include "features/chat/base/chat_strings.h"
#include "features/chat/base/send_failure.h"
#include "features/chat/base/timeline_adapter.h"
#include "features/chat/text/text_content.h"

namespace ostrel {

using namespace matrix;

namespace {

/// Whether the message was sent. A failure is reported even when the thread has been left by then.
Task<bool> sentOrReported(Overlays& overlays, Task<SendResult> sending) {
    const auto failure = co_await failureOf(std::move(sending));
    if (failure) overlays.showInfoSnack(ChatStrings().couldNotSend(*failure));
    co_return !failure;
}

}  // namespace

// The field and the voice session are built from the _services member, since the parameter has
// been moved from by then. _services must therefore stay declared before them.
ThreadComposerController::ThreadComposerController(std::shared_ptr<ChatController> chat, EventId root,
                                                   Services services)
    : _chat(std::move(chat)),
      _root(std::move(root)),
      _services(std::move(services)),
      _field(_services.prefs),
      _voice(_services.makeVoice([this](bool) { return relations(); })) {
    connect(&_field, &ComposerField::submitted, this, &ThreadComposerController::send);
}

Relations ThreadComposerController::relations() const {
    Relations relations{.threadRoot = _root};
    if (!_chat->timeline()) return relations;
    for (const EventPtr& event : threadEvents(*_chat->timeline(), _root)) {
        // The last match wins. A local echo has no id that the server knows and is passed over:
        // after two sent replies and one still on its way, this is the second.
        if (hasServerEventId(*event)) relations.threadLastEvent = event->id;
    }
    return relations;
}

Detached ThreadComposerController::appendEmoji() {
    // The field is read after the picker has closed, so text typed in the meantime is kept. The
    // emoji goes at the end.
    if (const auto emoji = co_await _services.pickEmoji()) _field.setText(_field.text() + *emoji);
    _field.focus();
}

Detached ThreadComposerController::send() {
    Room* room = _chat->room();
    const QString text = _field.text().trimmed();
    // There is no wait between this check and setBusy, so a second submit cannot slip in and send
    // the text twice.
    if (!room || text.isEmpty() || _busy) co_return;
    setBusy(true);
    _field.clear();

    const TextFormat format =
        _services.prefs.prefs().markdownFormatting ? TextFormat::markdown : TextFormat::plain;
    // The field was cleared before the wait, so the user may have begun another message. If "Hi"
    // fails while "there" is typed, the field then holds "Hi" and "there" on separate lines.
    if (!co_await sentOrReported(_services.overlays,
                                 sendTextMessage(*room, text, format, {.relations = relations()})))
        _field.setText(_field.hasText() ? text + u'\n' + _field.text() : text);
    setBusy(false);
}

void ThreadComposerController::setBusy(bool busy) {
    if (assign(_busy, busy)) emit busyChanged();
}

}  // namespace ostrel
