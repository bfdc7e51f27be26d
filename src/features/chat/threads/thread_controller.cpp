/*
 * Rebuilds the subtitle and the rows of a thread whenever the chat or the installed language
 * changes. Nothing is patched in place: the complete list is collected and handed to the model.
 */
#include "features/chat/threads/thread_controller.h"

#include "core/matrix/display_names.h"
#include "features/chat/base/chat_controller.h"
#include "features/chat/base/chat_strings.h"
#include "features/chat/base/timeline_adapter.h"

namespace ostrel {

ThreadController::ThreadController(std::shared_ptr<ChatController> chat, matrix::EventId root, View composer)
    : _chat(std::move(chat)), _root(std::move(root)), _composer(std::move(composer)) {
    connect(_chat.get(), &ChatController::changed, this, &ThreadController::refresh);
    Strings::installed().watch(this, [this](Strings) { refresh(); });
}

void ThreadController::refresh() {
    const matrix::Room* room = _chat->room();
    if (assign(_subtitle, room ? ChatStrings().threadIn(roomDisplayName(*room)) : QString()))
        emit subtitleChanged();

    std::vector<MessageView> views;
    if (const matrix::Timeline* timeline = _chat->timeline()) {
        for (const matrix::EventPtr& event : threadEvents(*timeline, _root)) {
            // Events for which the chat has no view are left out.
            if (auto view = _chat->viewFor(event->id)) views.push_back(std::move(*view));
        }
    }
    // Must be checked before setRows, after which the key would already be known. A further
    // refresh while the same reply is being sent therefore does not signal again.
    const bool addsOwnReply = !views.empty() && views.back().status == matrix::SendStatus::sending &&
                              _messages.indexOf(views.back().key()) < 0;
    _messages.setRows(std::move(views));
    // Comes after setRows, so that listeners find the new row in place.
    if (addsOwnReply) emit ownReplyAdded();
}

}  // namespace ostrel
