#pragma once

#include <QQmlEngine>
#include <QUrl>

#include "base/task.h"
#include "features/chat/composer/attach/picked.h"

class QImage;

namespace ostrel {

class AttachmentSender;
class ChatController;
class Clipboard;
class ComposerField;
class FileDialogs;
class Overlays;

/// The ways in which something other than typed text enters a chat: the attach sheet, pasting and dropping.
/// What is still being chosen when the composer goes away is dropped.
class ComposerAttachments : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")

public:
    struct Services {
        AttachmentSender& sender;
        Overlays& overlays;
        FileDialogs& files;
        Clipboard& clipboard;
    };

    ComposerAttachments(const ChatController& chat, ComposerField& field, Services services);

    Q_INVOKABLE Detached attach(bool offerDictation);
    Detached sendDroppedFiles(QList<QUrl> items);

signals:
    void dictationPicked();

private:
    void paste();
    Detached pasteImage(QImage image);
    void sendPicked(const AttachResult& picked);

    const ChatController& _chat;
    ComposerField& _field;
    Services _services;
};

}  // namespace ostrel
