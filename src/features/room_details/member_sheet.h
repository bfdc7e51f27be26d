#pragma once

#include <functional>

#include <QPointer>

#include "base/task.h"
#include "core/overlays/overlay_controller.h"
#include "core/overlays/standard_overlays.h"
#include "core/view/view.h"
#include "features/people/person_sheet_header.h"
#include "features/room_details/avatar_viewer.h"
#include "features/room_details/member_list.h"
#include "matrix/forward.h"
#include "matrix/rooms/room.h"

namespace ostrel {

class ComposerInsertController;
class NewChatPrefsController;
class Overlays;
class Router;

/// The top of the member sheet: the person, their role, and their id to copy.
class MemberSheetHeader : public ostrel::PersonSheetHeader {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString role READ role NOTIFY roleChanged)
    Q_PROPERTY(bool invited MEMBER _invited CONSTANT)

public:
    MemberSheetHeader(const MemberInfo& member, bool ignored, Callbacks callbacks);

    /// In the window's language.
    QString role() const;

signals:
    void roleChanged();

private:
    qint64 _powerLevel;
    bool _invited;
};

/// What the own user may do to one member of a room.
struct MemberRights {
    bool self = false;
    bool ignored = false;
    bool canChangeLevel = false;
    bool canKick = false;
    bool canBan = false;    ///< This member.
    bool mayUnban = false;  ///< Anyone, and this member is banned.
};

enum class MemberAction { message, mention, changeLevel, kick, ban, unban, ignore, unignore };

/// The actions of the member sheet, in their order.
QList<MemberAction> memberActionsFor(const MemberRights& rights);

/// The member sheet: the person and what the own user may do to them in the room. Whatever the user picks
/// runs after the sheet has closed, with its question and its feedback on the screen that opened it.
class MemberSheet : public QObject {
public:
    struct Services {
        matrix::Client& client;
        Overlays& overlays;
        Router& router;
        ComposerInsertController& composers;
        NewChatPrefsController& newChatPrefs;
        std::function<Task<>(AvatarViewerController::Subject, QString historySubject)> showAvatar;
    };

    MemberSheet(Services services, matrix::Room& room, MemberInfo member);

    static MemberRights rightsOf(const matrix::Room& room, const MemberInfo& member);

    Task<> show();

private:
    Task<> run(MemberAction action);
    /// `action` is called only once confirmed: a task starts as soon as it exists.
    Task<> confirmThen(std::function<ConfirmOptions(Strings)> question, std::function<Task<>()> action,
                       QString done);
    Task<> changeLevel();
    Task<> startDirectChat();
    void mention();

    Services _services;
    QPointer<matrix::Room> _room;
    MemberInfo _member;
    MemberRights _rights;
};

}  // namespace ostrel
