#pragma once

#include <memory>

#include "base/provider.h"
#include "base/task.h"
#include "features/chat/message_view.h"

namespace ostrel {

class ChatController;

/// What the message actions leave to later features. `app/` fills these; until then nothing offers them.
struct MessageActionSlots {
    /// Lets the user choose an emoji; none when dismissed.
    std::function<Task<std::optional<QString>>()> pickEmoji;
};

extern const Provider<MessageActionSlots> messageActionSlotsProvider;

/// What can be done with the messages of one chat.
class MessageActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool canPickEmoji READ canPickEmoji CONSTANT FINAL)

public:
    MessageActions(std::shared_ptr<ChatController> chat, const MessageActionSlots& later)
        : _chat(std::move(chat)), _later(later) {}

    bool canPickEmoji() const { return static_cast<bool>(_later.pickEmoji); }
    Q_INVOKABLE void toggleReaction(ostrel::MessageView view, QString key);
    Q_INVOKABLE void pickAndToggleReaction(ostrel::MessageView view);

private:
    std::shared_ptr<ChatController> _chat;
    const MessageActionSlots& _later;
};

}  // namespace ostrel
