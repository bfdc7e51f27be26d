#pragma once

#include <memory>

#include "base/provider.h"
#include "base/task.h"
#include "features/chat/actions/message_action.h"
#include "features/chat/actions/message_commands.h"
#include "features/chat/actions/quick_reactions_controller.h"

namespace ostrel {

class AiPort;
class ChatController;
class ChatPrefsController;
class Clipboard;
class Router;

/// What can be done with the messages of one chat: their menu, and reacting to them.
class MessageActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool canPickEmoji READ canPickEmoji CONSTANT FINAL)

public:
    struct Services {
        Overlays& overlays;
        Clipboard& clipboard;
        AttachmentFiles& files;
        const Router& router;
        const ChatPrefsController& prefs;
        EmojiPicker pickEmoji;
        StickerAdder addEventToUserPack;
        /// Translating is offered while it is configured.
        AiPort& ai;
    };

    MessageActions(std::shared_ptr<ChatController> chat, Services services);

    bool canPickEmoji() const { return static_cast<bool>(_services.pickEmoji); }

    /// Shows a menu at `position` in a wide window and a sheet in a narrow one, and runs what is chosen.
    Q_INVOKABLE Detached showMessageActions(ostrel::MessageView view, QPointF position);
    Q_INVOKABLE void startReply(const ostrel::MessageView& view);

    /// Adds the user's reaction, or takes it back. A failure shows only in that nothing changes.
    Q_INVOKABLE Detached toggleReaction(ostrel::MessageView view, QString key);
    Q_INVOKABLE Detached pickAndToggleReaction(ostrel::MessageView view);

private:
    ActionCircumstances circumstancesOf(const MessageView& view) const;
    Task<std::optional<int>> choose(MessageView view, QList<SheetAction> rows, QPointF position);
    void run(MessageAction action, const MessageView& view);
    Detached askAndDelete(MessageView view);

    std::shared_ptr<ChatController> _chat;
    Services _services;
};

/// For the factory of a chat's screen.
std::unique_ptr<MessageActions> makeMessageActions(ProviderScope& scope,
                                                   std::shared_ptr<ChatController> chat);

}  // namespace ostrel
