#pragma once

#include "base/provider.h"
#include "core/view/view.h"
#include "matrix/timeline/relations.h"

namespace ostrel {

class ChatController;
class VoiceSession;

/// Makes the session of one message field. `relations` is asked before each attempt to send a recording; what
/// it answers before the first is what every attempt replies to.
using VoiceSessionFactory = std::function<std::unique_ptr<VoiceSession>(
    std::function<matrix::Relations(bool isFirstAttempt)> relations)>;

VoiceSessionFactory voiceSessionsOf(ProviderScope& scope, std::shared_ptr<ChatController> chat);

}  // namespace ostrel
