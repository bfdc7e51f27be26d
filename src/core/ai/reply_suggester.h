#pragma once

#include <functional>

#include "base/provider.h"
#include "core/ai/reply_corpus.h"
#include "core/ai/reply_prompts.h"
#include "core/ai/style_profile.h"

namespace ostrel {

class AiRoomMutesController;
class AiSettingsController;
class StyleLearning;

/// A room's conversation as the chat hands it to the AI.
struct SuggestionSource {
    QString roomId;
    std::optional<QString> roomName;
    bool isDirect = false;
    /// The recent messages, oldest first, read anew for each request.
    std::function<std::vector<SuggestionMessage>()> messages;
    /// Attaches the pictures and voice messages of the newest two.
    std::function<Task<std::vector<SuggestionMessage>>(std::vector<SuggestionMessage>)> loadMedia;
};

/// The profile's blocks, and the corpus's similar exchanges for the newest message of someone else once the
/// corpus is large enough.
StyleReference styleReferenceFor(const StyleProfile& profile, const ReplyCorpus& corpus,
                                 const std::vector<SuggestionMessage>& messages, const QString& roomId);

/// Suggests replies, drafts one from an instruction and answers questions about a chat. It never sends.
class ReplySuggester : public QObject {
public:
    ReplySuggester(AiSettingsController& settings, AiRoomMutesController& mutes, StyleLearning& style,
                   Clock& clock)
        : _settings(settings), _mutes(mutes), _style(style), _clock(clock) {}

    bool isMutedIn(const QString& roomId) const;
    /// Configured, and not muted in the room.
    bool isAvailableIn(const QString& roomId) const;

    /// Up to three; none while unavailable or when the room has no messages.
    Task<QStringList> suggest(SuggestionSource source);
    Task<QString> answerInstruction(SuggestionSource source, QString instruction);
    Task<QString> answerQuestion(SuggestionSource source, QString question);

private:
    struct Prepared;

    Task<std::optional<Prepared>> prepare(SuggestionSource source, std::vector<SuggestionMessage> messages);

    AiSettingsController& _settings;
    AiRoomMutesController& _mutes;
    StyleLearning& _style;
    Clock& _clock;
};

extern const Provider<ReplySuggester> replySuggesterProvider;

}  // namespace ostrel
