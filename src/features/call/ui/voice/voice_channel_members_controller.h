#pragma once

#include <memory>

#include <QQmlEngine>

#include "base/keyed_list_model.h"
#include "features/call/controller/call_state.h"
#include "features/call/rtc/call_member.h"
#include "matrix/forward.h"

namespace ostrel::call {

class CallController;
class RoomCallMembers;

/// The user ids of the call's members, each once, oldest membership first.
QList<matrix::UserId> voiceChannelUserIds(const QList<CallMember>& members);
/// Who is speaking in the room's call as this device hears it; nobody unless the user's call is there.
QSet<matrix::UserId> voiceChannelSpeaking(const CallState& state, const matrix::RoomId& room);

/// One person present in a voice channel.
struct MemberPillRow {
    Q_GADGET
    QML_VALUE_TYPE(memberPillRow)
    Q_PROPERTY(QString userId MEMBER userId CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QUrl avatarUrl MEMBER avatarUrl CONSTANT)
    Q_PROPERTY(bool speaking MEMBER speaking CONSTANT)

public:
    QString userId;
    QString name;
    QUrl avatarUrl;
    bool speaking = false;

    const QString& key() const { return userId; }
    bool operator==(const MemberPillRow&) const = default;
};

/// Who is in a voice channel, under its row: the first six as pills that pulse while they speak, and how many
/// more there are.
class VoiceChannelMembersController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QAbstractListModel* pills READ pills CONSTANT FINAL)
    /// "+3", or empty.
    Q_PROPERTY(QString more READ more NOTIFY changed FINAL)
    Q_PROPERTY(QString description READ description NOTIFY changed FINAL)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed FINAL)

public:
    static constexpr int kShown = 6;

    VoiceChannelMembersController(CallController& calls, matrix::Client& client, matrix::RoomId room,
                                  std::shared_ptr<RoomCallMembers> members);

    QAbstractListModel* pills() { return &_pills; }
    QString more() const;
    QString description() const;
    bool isEmpty() const { return _present.isEmpty(); }

signals:
    void changed();

private:
    void refresh();

    CallController& _calls;
    matrix::Client& _client;
    matrix::RoomId _room;
    std::shared_ptr<RoomCallMembers> _members;
    QList<matrix::UserId> _present;
    KeyedListModel<MemberPillRow> _pills;
};

}  // namespace ostrel::call
