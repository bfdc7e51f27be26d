#pragma once

#include "features/call/call_feature_port.h"
#include "features/call/ui/call_flow.h"

namespace ostrel::call {

/// What earlier features ask of calls, with the call views.
class CallScreensPort final : public CallPort {
    Q_OBJECT

public:
    explicit CallScreensPort(ProviderScope& scope);

    bool isInstalled() const override { return true; }
    bool hasActiveCall(const matrix::RoomId& room) const override { return _calls.hasActiveCall(room); }
    View headerActions(const matrix::RoomId& room) override;
    View ongoingCallBanner(const matrix::RoomId& room) override;
    View settingsSection() override;
    View voiceChannelMembers(const matrix::RoomId& room) override;
    /// Opens the call screen of a channel whose call runs here, or joins it, leaving a call elsewhere.
    void joinVoiceChannel(const matrix::RoomId& room) override;
    bool canAddVoiceChannel(const matrix::RoomId& space) const override;
    View occupiedVoiceChannels(const matrix::RoomId& space) override;
    Task<bool> createVoiceChannel(matrix::RoomId space) override;
    bool isAutoMuted(const matrix::RoomId& room) const override { return _calls.isAutoMuted(room); }
    void setAutoMute(const matrix::RoomId& room, bool on) override { _calls.setAutoMute(room, on); }
    Task<> showVoiceChannelOptions(matrix::RoomId room, QString title) override;

private:
    ProviderScope& _scope;
    CallFeaturePort _calls;
    CallFlowServices _services;
    CallStartFlow _flow;
};

}  // namespace ostrel::call
