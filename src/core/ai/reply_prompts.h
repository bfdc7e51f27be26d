#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include "core/ai/ai_provider.h"

namespace ostrel {

/// A picture or a voice message of one of the newest messages.
struct SuggestionMedia {
    std::optional<QByteArray> imageBytes;
    std::optional<QString> imageMimeType;
    std::optional<QByteArray> audioBytes;
    std::optional<QString> audioMimeType;

    bool hasImage() const { return imageBytes && !imageBytes->isEmpty(); }
    bool hasAudio() const { return audioBytes && !audioBytes->isEmpty(); }

    bool operator==(const SuggestionMedia&) const = default;
};

/// One timeline message as the AI sees it.
struct SuggestionMessage {
    QString sender;
    /// One line: the text, or a marker such as "[image]" or "[voice message]: \"…\"".
    QString body;
    bool isOwn = false;
    std::optional<SuggestionMedia> media;
    std::optional<QString> eventId;
    std::optional<QDateTime> time;
    std::optional<QString> replyToSender;
    std::optional<QString> replyToBody;

    bool operator==(const SuggestionMessage&) const = default;
};

/// At most this many messages go into a prompt.
inline constexpr qsizetype kSuggestionContextSize = 40;

/// What a prompt needs to know of its room.
struct ConversationContext {
    std::vector<SuggestionMessage> messages;
    bool isDirect = false;
    std::optional<QString> roomName;
    QDateTime now;
};

/// The texts that make the prompt write in the user's style; each may be empty.
struct StyleReference {
    QString profile;
    QString examples;
    QString pastExchanges;
};

QString formatTranscript(const std::vector<SuggestionMessage>& messages);
QString conversationBlock(const ConversationContext& context, bool pointToNewest = false);

std::vector<AiMessage> buildSuggestionPrompt(const ConversationContext& context, const StyleReference& style);
std::vector<AiMessage> buildInstructionPrompt(const ConversationContext& context, const QString& instruction,
                                              const StyleReference& style);
std::vector<AiMessage> buildQuestionPrompt(const ConversationContext& context, const QString& question);

/// Up to three distinct suggestions from the model's reply.
QStringList parseSuggestions(const QString& reply);
/// One line without numbering, bullets, labels and quotes; empty for a preamble.
QString cleanSuggestion(const QString& line);

}  // namespace ostrel
