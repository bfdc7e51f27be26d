#pragma once

#include <memory>

#include "features/chat/composer/composer_field.h"
#include "features/chat/composer/mention_picker.h"
#include "features/chat/composer/typing_notifier.h"
#include "features/chat/text/text_content.h"

namespace ostrel {

class ComposerInsertController;
class DraftStore;

/// The message field below a room's timeline: it keeps the draft, follows the chat's intent to reply or to
/// edit, and sends what was typed.
class ChatComposerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::ComposerField* field READ field CONSTANT)
    Q_PROPERTY(ostrel::MentionPicker* mentions READ mentions CONSTANT)
    Q_PROPERTY(bool codeMode READ isCodeMode NOTIFY codeModeChanged)
    Q_PROPERTY(bool editing READ isEditing NOTIFY intentChanged)
    Q_PROPERTY(bool replying READ isReplying NOTIFY intentChanged)
    /// Of the message that is edited or replied to; empty while that is not loaded.
    Q_PROPERTY(QString targetSender READ targetSender NOTIFY targetChanged)
    Q_PROPERTY(QString targetText READ targetText NOTIFY targetChanged)

public:
    struct Services {
        Clock& clock;
        ChatPrefsController& prefs;
        DraftStore& drafts;
        ComposerInsertController& inserts;
    };

    ChatComposerState(std::shared_ptr<ChatController> chat, Services services);
    ~ChatComposerState() override;

    ComposerField* field() { return &_field; }
    MentionPicker* mentions() { return &_mentions; }

    bool isCodeMode() const { return _codeMode; }
    Q_INVOKABLE void toggleCodeMode() { setCodeMode(!_codeMode); }

    bool isEditing() const;
    bool isReplying() const;
    const QString& targetSender() const { return _target.sender; }
    const QString& targetText() const { return _target.text; }
    /// Ends the reply or the edit; an edit takes its text with it.
    Q_INVOKABLE void cancelIntent();

signals:
    void codeModeChanged();
    void intentChanged();
    void targetChanged();

private:
    struct Target {
        QString sender;
        QString text;

        bool operator==(const Target&) const = default;
    };

    void send();
    /// Makes room for the next message.
    void startAfresh();
    TextFormat format() const;
    void setCodeMode(bool on);

    void onFieldChanged();
    void saveDraft();
    void onIntentChanged();
    void loadEdit();
    void refreshTarget();

    std::shared_ptr<ChatController> _chat;
    Services _services;
    ComposerField _field;
    MentionPicker _mentions;
    TypingNotifier _typing;
    Timer _draftTimer;
    bool _codeMode = false;
    matrix::EventId _loadedEditId;
    Target _target;
};

}  // namespace ostrel
