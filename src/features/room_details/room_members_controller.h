#pragma once

#include <functional>

#include <QPointer>
#include <QSet>

#include "base/event_loop.h"
#include "base/keyed_list_model.h"
#include "base/task.h"
#include "features/room_details/member_list.h"
#include "features/room_details/member_sheet.h"
#include "features/room_details/room_member_list.h"
#include "matrix/forward.h"

namespace ostrel {

class RoomMemberList;

/// One line of the member list: a section's heading, or a member.
struct MemberRow {
    Q_GADGET
    QML_VALUE_TYPE(memberRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(bool isHeading MEMBER isHeading CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QUrl avatarUrl MEMBER avatarUrl CONSTANT)
    Q_PROPERTY(QString badge MEMBER badge CONSTANT)
    Q_PROPERTY(bool invited MEMBER invited CONSTANT)

public:
    QString id;  ///< The user id, or the section's name.
    bool isHeading = false;
    QString title;
    QString subtitle;
    QUrl avatarUrl;
    QString badge;
    bool invited = false;

    const QString& key() const { return id; }
    bool operator==(const MemberRow&) const = default;
};

/// The lines of the member list for `groups`.
std::vector<MemberRow> memberRowsOf(const QList<MemberGroup>& groups, Strings strings = Strings::current());

/// The members screen of a room: its sections, the search among them, the invitation and the member sheet.
class RoomMembersController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QAbstractListModel* rows READ rows CONSTANT)
    Q_PROPERTY(bool noneMatch READ noneMatch NOTIFY changed)
    Q_PROPERTY(bool joined READ joined NOTIFY changed)
    Q_PROPERTY(bool mayInvite READ mayInvite NOTIFY changed)

public:
    /// Lets the user pick somebody who is not among `excluded`.
    using PickPerson = std::function<Task<std::optional<matrix::Profile>>(QSet<matrix::UserId> excluded)>;

    RoomMembersController(MemberSheet::Services services, PickPerson pickPerson, matrix::RoomId room);
    ~RoomMembersController() override;

    bool found() const { return _room != nullptr; }
    bool loading() const;
    QString query() const { return _query; }
    void setQuery(const QString& query);
    QAbstractListModel* rows() { return &_rows; }
    bool noneMatch() const { return !loading() && _rows.rowCount() == 0; }
    bool joined() const;
    bool mayInvite() const;

    Q_INVOKABLE Detached invite();
    Q_INVOKABLE Detached openMember(QString userId);

signals:
    void changed();
    void queryChanged();

private:
    void follow(matrix::Room* room);
    /// After the members, their roles or the language changed.
    void regroup();
    void showMatches();
    Task<> showSheet(MemberInfo member);

    MemberSheet::Services _services;
    PickPerson _pickPerson;
    matrix::RoomId _roomId;
    QPointer<matrix::Room> _room;
    QPointer<RoomMemberList> _members;
    QString _query;
    KeyedListModel<MemberRow> _rows;
    QList<matrix::UserId> _shownMembers;
    bool _rowsOutdated = true;
    std::unique_ptr<MemberSheet> _sheet;
    CoalescedCall _regroup{[this] { regroup(); }};
};

}  // namespace ostrel
