#pragma once

#include <map>
#include <memory>

#include "core/ports/call_port.h"
#include "features/call/rtc/room_call_members.h"
#include "features/call/ui/call_flow.h"

namespace ostrel::call {

/// What earlier features may ask of calls and voice channels: whether a room has a call, the call views that
/// they show, and the voice channels' joining, creation and options.
class CallFeaturePort final : public CallPort {
    Q_OBJECT

public:
    explicit CallFeaturePort(ProviderScope& scope);

    bool isInstalled() const override { return true; }
    bool hasActiveCall(const matrix::RoomId& room) const override;
    View headerActions(const matrix::RoomId& room) override;
    View ongoingCallBanner(const matrix::RoomId& room) override;
    View settingsSection() override;
    View voiceChannelMembers(const matrix::RoomId& room) override;
    /// Opens the call screen of a channel whose call runs here, or joins it, leaving a call elsewhere.
    void joinVoiceChannel(const matrix::RoomId& room) override;
    bool canAddVoiceChannel(const matrix::RoomId& space) const override;
    View occupiedVoiceChannels(const matrix::RoomId& space) override;
    Task<bool> createVoiceChannel(matrix::RoomId space) override;
    bool isAutoMuted(const matrix::RoomId& room) const override;
    void setAutoMute(const matrix::RoomId& room, bool on) override;
    Task<> showVoiceChannelOptions(matrix::RoomId room, QString title) override;

private:
    ProviderScope& _scope;
    CallFlowServices _services;
    CallStartFlow _flow;
    /// The call members of the rooms asked about, so that a call that starts or ends in one of them is told.
    mutable std::map<AccountRoom, std::shared_ptr<RoomCallMembers>> _members;
};

}  // namespace ostrel::call
