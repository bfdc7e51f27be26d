#pragma once

#include <functional>

#include "base/provider.h"
#include "core/view/view.h"
#include "matrix/ids.h"

namespace ostrel {

namespace matrix {
class Room;
}

/// What other features add to the chat list. `app/` fills these; the list shows nothing of what is unfilled.
struct RoomListSeams {
    std::function<void()> showAccountSwitcher;
    ViewSlot<> reportProblemButton;
    /// Lives as long as the list, and draws nothing.
    ViewSlot<> bridgeIntentListener;
    ViewSlot<> connectChatsPrompt;

    /// Takes the list's place in the home layout `spacesFirst`.
    ViewSlot<> spacesOverview;
    std::function<void()> showCreateSpaceDialog;

    std::function<bool(const matrix::Room&)> hasActiveCall;
    ViewSlot<matrix::RoomId> voiceChannelMembers;
    std::function<void(matrix::Room&)> joinVoiceChannel;
    /// Whether a voice channel is joined with the microphone off. Both or neither are filled.
    std::function<bool(const matrix::RoomId&)> isAutoMuted;
    std::function<void(const matrix::RoomId&, bool on)> setAutoMute;
};

extern const Provider<RoomListSeams> roomListSeamsProvider;

}  // namespace ostrel
