#pragma once

#include "base/provider.h"
#include "core/view/view.h"
#include "matrix/timeline/relations.h"

namespace ostrel {

class ChatController;
class VoiceSession;

/// Makes the session of one message field. `relations` is asked once for each recording, when it is first
/// sent.
using VoiceSessionFactory =
    std::function<std::unique_ptr<VoiceSession>(std::function<matrix::Relations()> relations)>;

VoiceSessionFactory voiceSessionsOf(ProviderScope& scope, std::shared_ptr<ChatController> chat);

}  // namespace ostrel
