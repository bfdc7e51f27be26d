#pragma once

#include <memory>

#include <QObject>

#include "base/task.h"
#include "features/chat/base/message_view.h"

namespace ostrel {

class ChatController;
class NutzerAnalyse;
class Overlays;
class Router;

/// What the controls inside the bubbles of a timeline do.
class RowActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    /// Whether `openDetails` leads anywhere.
    Q_PROPERTY(bool hasDetails READ hasDetails CONSTANT)

public:
    struct Services {
        Router& router;
        Overlays& overlays;
        NutzerAnalyse& analyse;
    };

    RowActions(std::shared_ptr<ChatController> chat, Services services);

    /// Leaves the search, if any, and scrolls to the message; `showReply` to the one that it quotes.
    Q_INVOKABLE void showInChat(const ostrel::MessageView& view);
    Q_INVOKABLE void showReply(const ostrel::MessageView& view);
    /// `target` is a user id, or a room's id or alias that may be followed by a slash and an event id.
    Q_INVOKABLE void openMention(const QString& target);
    Q_INVOKABLE void openThread(const ostrel::MessageView& view);
    bool hasDetails() const;
    Q_INVOKABLE void openDetails();

    Q_INVOKABLE Detached retry(ostrel::MessageView view);
    Q_INVOKABLE Detached discard(ostrel::MessageView view);
    Q_INVOKABLE Detached requestKey(ostrel::MessageView view);

    Q_INVOKABLE Detached vote(ostrel::MessageView view, QStringList answerIds);
    Q_INVOKABLE Detached endPoll(ostrel::MessageView view);

private:
    std::shared_ptr<ChatController> _chat;
    Services _services;
};

}  // namespace ostrel
