#pragma once

#include <memory>

#include "base/keyed_list_model.h"
#include "core/view/view.h"
#include "features/chat/base/message_view.h"

namespace ostrel {

class ChatController;

/// One thread, as far as its room's timeline has loaded it.
class ThreadController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
    /// The root first; empty until that is loaded.
    Q_PROPERTY(QAbstractListModel* messages READ messages CONSTANT)
    Q_PROPERTY(ostrel::View composer MEMBER _composer CONSTANT)

public:
    ThreadController(std::shared_ptr<ChatController> chat, matrix::EventId root, View composer);

    const QString& subtitle() const { return _subtitle; }
    QAbstractListModel* messages() { return &_messages; }

signals:
    void subtitleChanged();
    /// A reply that has just been written here stands at the end of `messages`.
    void ownReplyAdded();

private:
    void refresh();

    std::shared_ptr<ChatController> _chat;
    const matrix::EventId _root;
    View _composer;
    QString _subtitle;
    KeyedListModel<MessageView> _messages;
};

}  // namespace ostrel
