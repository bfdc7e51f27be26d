#pragma once

#include <functional>
#include <memory>

#include <QQmlEngine>

#include "base/clock.h"
#include "base/task.h"
#include "features/ai/chat/conversation_source.h"

namespace ostrel {

class AiSettingsController;
class AiRoomMutesController;
class ChatController;
class ChatPrefsController;
class StyleLearning;
class SuggestionCache;

/// The row of reply chips above the composer. They answer only the message that was the newest from someone
/// else when the chat opened, once the timeline has been quiet for a moment, and never twice for one message.
class SuggestionChipsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QStringList chips READ chips NOTIFY changed)
    Q_PROPERTY(bool generating READ isGenerating NOTIFY changed)
    /// AI may be used in this room, the user wants suggestions without asking, and the composer is empty.
    Q_PROPERTY(bool shown READ isShown NOTIFY changed)

public:
    static constexpr Duration kDebounce = 800ms;
    static constexpr Duration kOpening = 5s;
    static constexpr qint64 kStaleAfterSeconds = 24 * 60 * 60;

    struct Services {
        ReplySuggester& suggester;
        StyleLearning& style;
        SuggestionCache& cache;
        AiSettingsController& settings;
        AiRoomMutesController& mutes;
        /// Whether to suggest without being asked.
        ChatPrefsController& prefs;
        Clock& clock;
    };

    /// `hasText` tells whether the composer holds more than white space; call `composerChanged` when it may
    /// have changed.
    SuggestionChipsController(Services services, std::shared_ptr<ChatController> chat,
                              TranscriptLookup transcriptOf, std::function<bool()> hasText);

    QStringList chips() const { return _chips; }
    bool isGenerating() const { return _generating; }
    bool isShown() const;

    void composerChanged() { evaluate(); }
    /// The composer is gone, though the row may still be shown a moment longer: it hides and asks nothing.
    void forgetComposer();
    Q_INVOKABLE void apply(const QString& text) { emit applied(text); }
    Q_INVOKABLE void dismiss();

signals:
    void changed();
    void applied(const QString& text);

private:
    void evaluate();
    void clear();
    bool isStale(const std::vector<SuggestionMessage>& messages) const;
    Detached generate(matrix::EventId id);

    Services _services;
    std::shared_ptr<ChatController> _chat;
    TranscriptLookup _transcriptOf;
    std::function<bool()> _hasText;
    QStringList _chips;
    std::optional<matrix::EventId> _shownFor;
    std::optional<matrix::EventId> _dismissedFor;
    std::optional<matrix::EventId> _failedFor;
    std::optional<matrix::EventId> _staleFor;
    std::optional<matrix::EventId> _openingFor;
    bool _generating = false;
    bool _armed = false;
    Timer _debounce{_services.clock};
    Timer _opening{_services.clock};
};

}  // namespace ostrel
