#pragma once

#include <memory>

#include <QQmlEngine>

#include "base/task.h"
#include "features/call/rtc/call_member.h"
#include "features/call/ui/call_flow.h"
#include "matrix/forward.h"

namespace ostrel::call {

class RoomCallMembers;

/// The banner under a chat's bar while others are in a call in the room, with the way to join it.
class OngoingCallController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool shown READ shown NOTIFY changed FINAL)
    Q_PROPERTY(QString text READ text NOTIFY changed FINAL)
    Q_PROPERTY(bool video READ video NOTIFY changed FINAL)
    Q_PROPERTY(bool canJoin READ canJoin NOTIFY changed FINAL)

public:
    OngoingCallController(CallFlowServices services, matrix::Client& client, matrix::RoomId room,
                          std::shared_ptr<RoomCallMembers> members);

    bool shown() const;
    QString text() const;
    /// Whether any of the others came with video.
    bool video() const;
    bool canJoin() const;

    Q_INVOKABLE Detached join();

signals:
    void changed();

private:
    /// The members but this very device; the user's other devices count.
    QList<CallMember> others() const;

    CallFlowServices _services;
    matrix::Client& _client;
    matrix::RoomId _room;
    std::shared_ptr<RoomCallMembers> _members;
    CallStartFlow _flow;
};

}  // namespace ostrel::call
