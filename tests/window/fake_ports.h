#pragma once

#include "core/ports/ai_port.h"
#include "core/ports/bridge_port.h"
#include "core/ports/call_port.h"
#include "core/ports/emoji_picker_port.h"
#include "core/ports/report_port.h"
#include "core/ports/scheduled_messages_port.h"
#include "core/ports/transcription_port.h"

namespace ostrel::test {

/// A port that says it is installed once `install` has run, as if the feature had just arrived.
template <typename Inert>
class FakePort : public Inert {
public:
    bool isInstalled() const override { return _installed; }
    void install() {
        // The flag changes before the signal goes out, so a slot that calls `isInstalled` already
        // sees true.
        _installed = true;
        emit Inert::changed();
    }

private:
    bool _installed = false;
};

/// Installs the fake in place of the inert port, before the application starts.
template <typename Fake, typename T>
std::shared_ptr<Fake> installFake(ProviderScope& scope, const Provider<T>& provider) {
    auto fake = std::make_shared<Fake>();
    fake->install();
    scope.override(provider, fake);
    return fake;
}

struct FakeCalls : FakePort<CallPort> {
    bool hasActiveCall(const matrix::RoomId&) const override { return isInstalled(); }
    void joinVoiceChannel(const matrix::RoomId& room) override { joined.append(room); }
    bool isAutoMuted(const matrix::RoomId&) const override { return autoMuted; }
    // One flag serves all rooms: muting one makes `isAutoMuted` true for the others too.
    void setAutoMute(const matrix::RoomId&, bool on) override { autoMuted = on; }

    QList<matrix::RoomId> joined;
    bool autoMuted = false;
};

struct FakeReports : FakePort<ReportPort> {
    Detached reportProblem() override {
        ++reports;
        return {};
    }

    int reports = 0;
};

struct FakeBridges : FakePort<BridgePort> {
    bool offersInstantAccount() const override { return isInstalled(); }
    Task<bool> startWithInstantAccount() override { co_return true; }
    Task<QList<BridgeLogins>> bridgeLogins() override { co_return logins; }

    QList<BridgeLogins> logins;
};

struct FakeScheduledMessages : FakePort<ScheduledMessagesPort> {
    int waitingCount() const override { return count; }
    Detached showAll() override {
        ++shown;
        return {};
    }
    // Use this rather than writing `count`, which would change `waitingCount` without telling
    // listeners.
    void setCount(int waiting) {
        count = waiting;
        emit changed();
    }

    int count = 0;
    int shown = 0;
};

struct FakeEmojiPicker : FakePort<EmojiPickerPort> {
    // The optional holds a value even when `emoji` is empty, so this fake never answers with
    // nullopt.
    Task<std::optional<QString>> pickEmoji() override { co_return emoji; }

    QString emoji = "🦉";
};

}  // namespace ostrel::test
