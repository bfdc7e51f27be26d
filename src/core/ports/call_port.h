#pragma once

#include "base/provider.h"
#include "base/task.h"
#include "core/ports/port.h"
#include "core/view/view.h"
#include "matrix/ids.h"

namespace ostrel {

/// What earlier features may ask of calls and voice channels.
class CallPort : public Port {
    Q_OBJECT

public:
    /// Whether a call with somebody in it is going on in the room, of the active account.
    virtual bool hasActiveCall(const matrix::RoomId&) const { return false; }

    /// The call buttons in the chat's bar.
    virtual View headerActions(const matrix::RoomId&) { return {}; }
    /// The banner of a call in progress below the chat's bar.
    virtual View ongoingCallBanner(const matrix::RoomId&) { return {}; }

    /// Who is in a voice channel, under its row of the chat list.
    virtual View voiceChannelMembers(const matrix::RoomId&) { return {}; }
    virtual void joinVoiceChannel(const matrix::RoomId&) {}
    /// Whether a voice channel is joined with the microphone off.
    virtual bool isAutoMuted(const matrix::RoomId&) const { return false; }
    virtual void setAutoMute(const matrix::RoomId&, bool /*on*/) {}
    /// The sheet of a voice channel's options, under `title`; done when it closes.
    virtual Task<> showVoiceChannelOptions(matrix::RoomId /*room*/, QString /*title*/) { co_return; }

    /// Under a space in the overview: its voice channels that somebody is in.
    virtual View occupiedVoiceChannels(const matrix::RoomId& /*space*/) { return {}; }
    /// Whether the user may add a voice channel to the space.
    virtual bool canAddVoiceChannel(const matrix::RoomId& /*space*/) const { return false; }
    /// Asks for the name of a new voice channel and creates it in the space; yields whether it did.
    virtual Task<bool> createVoiceChannel(matrix::RoomId /*space*/) { co_return false; }

    /// The rows of a voice channel in the room's details.
    virtual View roomDetailsRows(const matrix::RoomId&) { return {}; }
    /// The section of the chat preferences.
    virtual View settingsSection() { return {}; }
};

extern const Provider<CallPort> callPortProvider;

}  // namespace ostrel
