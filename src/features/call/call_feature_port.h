#pragma once

#include <map>
#include <memory>

#include "core/ports/call_port.h"

namespace ostrel {
class AccountsController;
}

namespace ostrel::call {

class CallPrefsController;
class RoomCallMembers;

/// What earlier features may ask of calls, as far as the calls themselves answer it. The call views come
/// with the screens of calls; until then the port shows nothing.
class CallFeaturePort final : public CallPort {
    Q_OBJECT

public:
    explicit CallFeaturePort(ProviderScope& scope);

    bool isInstalled() const override { return true; }
    bool hasActiveCall(const matrix::RoomId& room) const override;
    bool isAutoMuted(const matrix::RoomId& room) const override;
    void setAutoMute(const matrix::RoomId& room, bool on) override;

private:
    ProviderScope& _scope;
    AccountsController& _accounts;
    CallPrefsController& _prefs;
    /// The rooms seen with a call, watched so that the last membership's running out is noticed.
    mutable std::map<matrix::RoomId, std::shared_ptr<RoomCallMembers>> _calls;
};

}  // namespace ostrel::call
