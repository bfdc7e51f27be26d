#pragma once

#include <functional>
#include <memory>

#include "base/task.h"
#include "features/chat/composer/composer_field.h"
#include "features/chat/voice/voice_session.h"
#include "features/chat/voice/voice_views.h"
#include "matrix/timeline/relations.h"

namespace ostrel {

class ChatController;
class Overlays;

/// The field in which a thread is answered. It sends one reply at a time, and gives back one that fails.
class ThreadComposerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::ComposerField* field READ field CONSTANT)
    Q_PROPERTY(ostrel::VoiceSession* voice READ voice CONSTANT)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)

public:
    struct Services {
        const ChatPrefsController& prefs;
        Overlays& overlays;
        VoiceSessionFactory makeVoice;
        std::function<Task<std::optional<QString>>()> pickEmoji;
    };

    ThreadComposerController(std::shared_ptr<ChatController> chat, matrix::EventId root, Services services);

    ComposerField* field() { return &_field; }
    VoiceSession* voice() const { return _voice.get(); }
    bool isBusy() const { return _busy; }

    /// What makes a message that is sent now a reply in this thread.
    matrix::Relations relations() const;

    Q_INVOKABLE Detached appendEmoji();

signals:
    void busyChanged();

private:
    Detached send();
    void setBusy(bool busy);

    std::shared_ptr<ChatController> _chat;
    const matrix::EventId _root;
    Services _services;
    ComposerField _field;
    std::unique_ptr<VoiceSession> _voice;
    bool _busy = false;
};

}  // namespace ostrel
