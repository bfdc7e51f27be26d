#pragma once

#include <functional>
#include <memory>
#include <stop_token>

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
///
/// A request ends with `Cancelled`, its exchange with the service aborted, as soon as AI is no longer
/// available in its room: the room was muted, or the provider forgotten, while it ran.
class ReplySuggester : public QObject {
public:
    ReplySuggester(AiSettingsController& settings, AiRoomMutesController& mutes, StyleLearning& style,
                   Clock& clock);

    bool isMutedIn(const QString& roomId) const;
    /// Configured, and not muted in the room.
    bool isAvailableIn(const QString& roomId) const;

    /// Up to three; none while unavailable or when the room has no messages.
    Task<QStringList> suggest(SuggestionSource source);
    Task<QString> answerInstruction(SuggestionSource source, QString instruction);
    Task<QString> answerQuestion(SuggestionSource source, QString question);

private:
    struct Prepared;
    /// A request under way, and the stop that ends it.
    struct Running {
        QString roomId;
        std::stop_source stop;
    };

    /// The outcome of `work`, given the stop of the request it makes in the room.
    template <typename T>
    Task<T> whileAvailable(QString roomId, std::function<Task<T>(std::stop_token)> work);
    void stopWhereUnavailable();

    Task<QStringList> suggestWith(SuggestionSource source, std::stop_token stop);
    Task<QString> answerInstructionWith(SuggestionSource source, QString instruction, std::stop_token stop);
    Task<QString> answerQuestionWith(SuggestionSource source, QString question, std::stop_token stop);
    Task<std::optional<Prepared>> prepare(SuggestionSource source, std::vector<SuggestionMessage> messages,
                                          std::stop_token stop);

    AiSettingsController& _settings;
    AiRoomMutesController& _mutes;
    StyleLearning& _style;
    Clock& _clock;
    std::vector<std::shared_ptr<Running>> _running;
};

extern const Provider<ReplySuggester> replySuggesterProvider;

}  // namespace ostrel
