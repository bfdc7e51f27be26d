#pragma once

#include <memory>
#include <optional>

#include <QObject>

#include "base/provider.h"
#include "base/task.h"
#include "features/call/controller/call_media.h"
#include "features/call/controller/call_state.h"
#include "features/call/rtc/focus.h"

namespace ostrel::call {

/// One joined call in one room: membership, media keys and media together.
class CallSession : public QObject {
    Q_OBJECT

public:
    /// Fails with a `CallSetupException`, or the failure of the membership.
    virtual Task<> join(MediaOptions options) = 0;
    /// Rings the other side of a direct chat; a failure is only written to the console.
    virtual void ring(bool video) = 0;
    /// Once; reports its own failures.
    virtual Task<> leave() = 0;
    virtual bool encrypted() const = 0;
    virtual CallMedia& media() = 0;

signals:
    void participantsChanged(const QList<ostrel::call::CallParticipantView>& participants);
    void connectionChanged(ostrel::call::MediaConnection connection);
    /// A user declined the own ring.
    void declined(const ostrel::matrix::UserId& user);
};

/// Where calls come from.
class CallBackend {
public:
    virtual ~CallBackend() = default;

    /// The media server that the account's homeserver announces, or none. Never fails.
    virtual Task<std::optional<LivekitFocus>> focusFor(QString account) = 0;
    /// Whether the own user may publish call membership in the room.
    virtual bool canJoinCalls(const CallRoom& room) = 0;
    /// A new session, not yet joined.
    virtual std::unique_ptr<CallSession> open(const CallRoom& room, const LivekitFocus& focus,
                                              bool video) = 0;
    virtual Task<> decline(CallRoom room, matrix::EventId ring) = 0;
};

/// The one backend, over MatrixRTC with the media in ostrel-media, which the application installs as it
/// starts (`installCallBackend`); tests put their own.
extern const Provider<CallBackend> callBackendProvider;

}  // namespace ostrel::call
