#pragma once

#include <functional>

#include "core/ai/reply_suggester.h"
#include "matrix/ids.h"

namespace ostrel {

class ChatController;

/// The finished transcript of a voice message, if there is one.
using TranscriptLookup = std::function<std::optional<QString>(const matrix::EventId&)>;

/// The room's newest messages as the AI reads them, oldest first.
std::vector<SuggestionMessage> roomSuggestionContext(ChatController& chat,
                                                     const TranscriptLookup& transcriptOf);
/// The newest message, if someone else wrote it.
std::optional<matrix::EventId> latestIncomingMessageId(ChatController& chat);
/// The list with the pictures and untranscribed voice messages of its newest two messages attached.
Task<std::vector<SuggestionMessage>> loadAiMediaContext(ChatController& chat,
                                                        std::vector<SuggestionMessage> messages);

/// Everything the suggester needs of the room, read anew for each request.
SuggestionSource suggestionSourceFor(ChatController& chat, TranscriptLookup transcriptOf);

}  // namespace ostrel
