#pragma once

#include <memory>

#include "base/clock.h"
#include "base/task.h"
#include "features/call/backend/membership_publisher.h"
#include "features/call/backend/olm_key_transport.h"
#include "features/call/controller/call_backend.h"
#include "features/call/keys/call_key_manager.h"
#include "features/call/rtc/call_member.h"
#include "features/call/rtc/room_call_members.h"
#include "matrix/event.h"
#include "matrix/forward.h"

namespace ostrel::call {

class FocusDirectory;

/// Sends a room event, encrypted where the room is; returns its id.
Task<matrix::EventId> sendRoomEvent(matrix::Room& room, QString type, Json content);

/// One joined MatrixRTC call in one room: the media token, the media, the keys of an encrypted room and the
/// own membership together. Its participants merge the call's members with those of the media room.
class MatrixCallSession final : public CallSession {
    Q_OBJECT

public:
    static constexpr Duration kMemberRefresh = 30s;

    MatrixCallSession(matrix::Room& room, LivekitFocus ownFocus, bool video, std::unique_ptr<CallMedia> media,
                      FocusDirectory& directory, Clock& clock);
    ~MatrixCallSession() override;

    Task<> join(MediaOptions options) override;
    Detached ring(bool video) override;
    Task<> leave() override;
    bool encrypted() const override;
    CallMedia& media() override { return *_media; }

private:
    Task<LivekitFocus> meetingFocus(QList<CallMember> members);
    void refreshMembers();
    void publishViews();
    void takeTimelineEvent(const matrix::EventPtr& event);
    Task<> disconnectMedia();
    Task<> sendRing(bool video);

    matrix::Room& _room;
    LivekitFocus _ownFocus;
    bool _video;
    std::unique_ptr<CallMedia> _media;
    FocusDirectory& _directory;
    Clock& _clock;
    std::unique_ptr<OlmKeyTransport> _keyTransport;
    std::unique_ptr<CallKeyManager> _keys;
    std::unique_ptr<CallMembershipPublisher> _publisher;
    QList<QMetaObject::Connection> _subscriptions;
    Timer _refresh{_clock};
    QList<CallMember> _members;
    QList<MediaParticipant> _mediaParticipants;
    std::optional<matrix::EventId> _membershipEvent;
    std::optional<matrix::EventId> _ownRing;
    bool _joined = false;
    bool _left = false;
};

}  // namespace ostrel::call
