#pragma once

#include <memory>

#include "base/task.h"
#include "core/ports/composer_access.h"
#include "features/ai/chat/suggestion_chips.h"

namespace ostrel {

class Overlays;
class AiRoomMutesController;

/// Suggestions for one composer: the chips above it, and the sheet behind its sparkle.
class AiComposerSuggestions final : public ComposerSuggestions {
public:
    struct Services {
        SuggestionChipsController::Services chips;
        AiRoomMutesController& mutes;
        Overlays& overlays;
        /// Voice messages go as their transcripts where there are some.
        TranscriptLookup transcriptOf;
    };

    AiComposerSuggestions(Services services, ComposerAccess& composer, std::shared_ptr<ChatController> chat);
    ~AiComposerSuggestions() override { _chips->forgetComposer(); }

    bool isAvailable() const override;
    View chips() const override { return _chipsView; }
    Detached suggest() override;

    void composerChanged() override { _chips->composerChanged(); }

private:
    Services _services;
    std::shared_ptr<ChatController> _chat;
    std::shared_ptr<SuggestionChipsController> _chips;
    View _chipsView;
};

}  // namespace ostrel
