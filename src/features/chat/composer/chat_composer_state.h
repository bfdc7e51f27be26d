#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "base/task.h"
#include "core/ports/composer_access.h"
#include "features/chat/composer/composer_attachments.h"
#include "features/chat/composer/composer_field.h"
#include "features/chat/composer/mention_picker.h"
#include "features/chat/composer/typing_notifier.h"
#include "features/chat/scheduling/scheduled_list.h"
#include "features/chat/text/text_content.h"
#include "features/chat/voice/voice_session.h"
#include "features/chat/voice/voice_views.h"

namespace ostrel {

class AiPort;
class ComposerInsertController;
class DraftStore;
class EmojiLibrary;
class TranscriptionPort;

/// The message field below a room's timeline: it keeps the draft, follows the chat's intent to reply or to
/// edit, and sends what was typed.
class ChatComposerState : public QObject, public ComposerAccess {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::ComposerField* field READ field CONSTANT)
    Q_PROPERTY(ostrel::VoiceSession* voice READ voice CONSTANT)
    Q_PROPERTY(ostrel::MentionPicker* mentions READ mentions CONSTANT)
    Q_PROPERTY(ostrel::ComposerAttachments* attachments READ attachments CONSTANT)
    Q_PROPERTY(ostrel::ScheduledListController* scheduled READ scheduled CONSTANT)
    /// Both are null in an application without the feature.
    Q_PROPERTY(ostrel::ComposerDictation* dictation READ dictation NOTIFY laterFeaturesChanged)
    Q_PROPERTY(ostrel::ComposerSuggestions* suggestions READ suggestions NOTIFY laterFeaturesChanged)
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
        Overlays& overlays;
        EmojiLibrary& emoji;
        ComposerAttachments::Services attachments;
        ScheduleServices scheduling;
        VoiceSessionFactory makeVoice;
        /// Takes the emoji sheet's place: it sends a sticker or a GIF itself, and yields an emoji for the
        /// field.
        std::function<Task<std::optional<QString>>()> openMediaPicker;
        TranscriptionPort& transcription;
        AiPort& ai;
    };

    ChatComposerState(std::shared_ptr<ChatController> chat, Services services);
    ~ChatComposerState() override;

    ComposerField* field() { return &_field; }
    VoiceSession* voice() const { return _voice.get(); }
    MentionPicker* mentions() { return &_mentions; }
    ComposerAttachments* attachments() { return &_attachments; }
    ScheduledListController* scheduled() { return &_scheduled; }
    ComposerDictation* dictation() const { return _dictation.get(); }
    ComposerSuggestions* suggestions() const { return _suggestions.get(); }

    matrix::RoomId room() const override;
    QString text() const override { return _field.text(); }
    void replaceText(const QString& text) override;
    void insertText(const QString& text) override;
    std::pair<qsizetype, qsizetype> selection() const override;

    Q_INVOKABLE Detached openPicker();
    /// Asks when to send the text, in place of sending it now.
    Q_INVOKABLE Detached schedule();

    bool isCodeMode() const { return _codeMode; }
    Q_INVOKABLE void toggleCodeMode() { setCodeMode(!_codeMode); }

    bool isEditing() const;
    bool isReplying() const;
    const QString& targetSender() const { return _target.sender; }
    const QString& targetText() const { return _target.text; }
    /// Ends the reply or the edit; an edit takes its text with it.
    Q_INVOKABLE void cancelIntent();

signals:
    void laterFeaturesChanged();
    void codeModeChanged();
    void intentChanged();
    void targetChanged();

private:
    struct Target {
        QString sender;
        QString text;

        bool operator==(const Target&) const = default;
    };

    /// The name of the slot whose chat this is.
    QString account() const;
    void addDictation();
    void addSuggestions();
    void send();
    /// What a voice message that is sent now replies to. Its first attempt ends the reply, but not an edit;
    /// each attempt shows the newest message.
    matrix::Relations takeVoiceRelations(bool isFirstAttempt);
    /// Makes room for the next message.
    void startAfresh();
    TextFormat format() const;
    void setCodeMode(bool on);

    void onFieldChanged();
    void onIntentChanged();
    void loadEdit();
    void refreshTarget();

    std::shared_ptr<ChatController> _chat;
    Services _services;
    ComposerField _field;
    MentionPicker _mentions;
    ComposerAttachments _attachments;
    ScheduledListController _scheduled;
    std::unique_ptr<VoiceSession> _voice;
    std::unique_ptr<ComposerDictation> _dictation;
    std::unique_ptr<ComposerSuggestions> _suggestions;
    TypingNotifier _typing;
    Timer _draftTimer;
    bool _codeMode = false;
    /// The text is on its way to the server's hold, and must not be sent a second time meanwhile.
    bool _scheduling = false;
    matrix::EventId _loadedEditId;
    /// What the field held before an edit took its place. It comes back when the edit is sent or cancelled.
    std::optional<QString> _textBeforeEdit;
    Target _target;
};

}  // namespace ostrel
