/*
 * Declares the controller that QML binds the room info screen to, and the value type for the
 * people in its avatar stack. QML reads the state through properties and reads it again on
 * `changed`, or on `portsChanged` for the three embedded views and `showsAllMedia`. The two row
 * models are members, so their pointers stay constant while their contents change. The room is
 * held by id and by a guarded pointer, so the controller can exist while there is no room object.
 * User actions enter through the invokables, and longer work runs in the private coroutines.
 */
#pragma once

#include <functional>

#include <QPointer>

#include "base/event_loop.h"
#include "base/task.h"
#include "core/l10n/catalogue.h"
#include "core/view/view.h"
#include "features/room_details/avatar_viewer.h"
#include "features/room_details/details_row.h"
#include "matrix/forward.h"
#include "matrix/ids.h"
#include "matrix/rooms/room.h"

namespace ostrel {

// Declarations are enough here, since these types appear only behind references and smart
// pointers. A source file that uses their members has to include the full headers.
class CallPort;
class FileDialogs;
class Overlays;
class RoomCommands;
class RoomFilesPort;
class RoomLevels;
class RoomMemberList;
class Router;

/// A person of the avatar stack.
struct AvatarStackEntry {
    // A gadget has no signals, so its properties are CONSTANT. A changed person reaches QML as
    // part of a new list when `changed` is emitted.
    Q_GADGET
    QML_VALUE_TYPE(avatarStackEntry)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QUrl avatarUrl MEMBER avatarUrl CONSTANT)
    Q_PROPERTY(QString userId MEMBER userId CONSTANT)

public:
    QString name;
    QUrl avatarUrl;
    QString userId;
    bool operator==(const AvatarStackEntry&) const = default;
};

/// The room info screen: its header, quick actions, people, settings, pinned messages and danger zone, and
/// what each of them does.
class RoomDetailsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString roomId READ roomIdText CONSTANT)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QUrl avatarSource READ avatarSource NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    Q_PROPERTY(QString topic READ topic NOTIFY changed)
    Q_PROPERTY(bool longTopic READ longTopic NOTIFY changed)
    Q_PROPERTY(bool encrypted READ encrypted NOTIFY changed)
    Q_PROPERTY(QString memberCountText READ memberCountText NOTIFY changed)
    Q_PROPERTY(bool canChangePicture READ canChangePicture NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
    Q_PROPERTY(bool favourite READ favourite NOTIFY changed)
    Q_PROPERTY(QString peopleSubtitle READ peopleSubtitle NOTIFY changed)
    Q_PROPERTY(QList<ostrel::AvatarStackEntry> avatarStack READ avatarStack NOTIFY changed)
    Q_PROPERTY(QAbstractListModel* settingsRows READ settingsRows CONSTANT)
    Q_PROPERTY(bool hasPins READ hasPins NOTIFY changed)
    Q_PROPERTY(bool pinsLoading READ pinsLoading NOTIFY changed)
    Q_PROPERTY(QAbstractListModel* pinnedRows READ pinnedRows CONSTANT)
    Q_PROPERTY(QString dangerTitle READ dangerTitle NOTIFY changed)
    Q_PROPERTY(QString dangerSubtitle READ dangerSubtitle NOTIFY changed)
    Q_PROPERTY(ostrel::View mediaGrid READ mediaGrid NOTIFY portsChanged)
    Q_PROPERTY(ostrel::View exportRows READ exportRows NOTIFY portsChanged)
    Q_PROPERTY(ostrel::View callRows READ callRows NOTIFY portsChanged)
    Q_PROPERTY(bool showsAllMedia READ showsAllMedia NOTIFY portsChanged)

public:
    // Apart from `showAvatar`, these are references, so copying the struct copies no service, and
    // everything referred to must outlive the controller.
    struct Services {
        matrix::Client& client;
        Overlays& overlays;
        Router& router;
        FileDialogs& files;
        RoomLevels& levels;
        RoomFilesPort& filesPort;
        CallPort& callPort;
        /// Shows a picture with the earlier pictures of a room or person.
        std::function<Task<>(AvatarViewerController::Subject, QString historySubject)> showAvatar;
    };

    // Takes over `commands`. The room comes as an id, not as an object, so `found()` can be false
    // at first.
    RoomDetailsController(Services services, std::unique_ptr<RoomCommands> commands, matrix::RoomId room);
    // Must be defined where RoomCommands is a complete type, because destroying the `unique_ptr`
    // deletes it.
    ~RoomDetailsController() override;

    // `_room` is a QPointer and becomes null by itself when the room object is destroyed, so this
    // can turn false without an assignment.
    bool found() const { return _room != nullptr; }
    QString roomIdText() const { return _roomId.toString(); }
    QString displayName() const;
    /// The mxc address.
    QUrl avatarUrl() const;
    // This is the picture's address that QML gets; `avatarUrl()` is no property and stays on the
    // C++ side.
    QUrl avatarSource() const;
    QString address() const;
    QString topic() const;
    bool longTopic() const;
    bool encrypted() const;
    QString memberCountText() const;
    bool canChangePicture() const;
    bool muted() const;
    bool favourite() const;
    QString peopleSubtitle() const;
    QList<AvatarStackEntry> avatarStack() const;
    QAbstractListModel* settingsRows() { return &_settingsRows; }
    bool hasPins() const;
    bool pinsLoading() const { return _pinsLoading; }
    QAbstractListModel* pinnedRows() { return &_pinnedRows; }
    QString dangerTitle() const;
    QString dangerSubtitle() const;
    View mediaGrid() const { return _mediaGrid; }
    View exportRows() const { return _exportRows; }
    View callRows() const { return _callRows; }
    bool showsAllMedia() const;

    Q_INVOKABLE void share();
    Q_INVOKABLE void copyAddress();
    Q_INVOKABLE Detached toggleMuted();
    Q_INVOKABLE void toggleFavourite();
    Q_INVOKABLE void searchInRoom();
    Q_INVOKABLE void openMembers();
    Q_INVOKABLE void openAllMedia();
    Q_INVOKABLE Detached changePicture();
    Q_INVOKABLE Detached openAvatar();
    Q_INVOKABLE void activateSetting(const QString& id);
    Q_INVOKABLE void openPinned(const QString& eventId);
    Q_INVOKABLE Detached leaveOrForget();
    Q_INVOKABLE void backToChats();

signals:
    void changed();
    void portsChanged();

private:
    void follow(matrix::Room* room);
    void refresh();
    void refreshSettings();
    void refreshPorts();
    Task<> loadAliases();
    // The ids come by value because a coroutine can outlive the caller's variables; a reference
    // could dangle after the first suspension.
    Task<> loadPins(QList<matrix::EventId> ids, int generation);
    // `title` is a function of the strings, not a finished text, so it can be worked out again for
    // another language.
    Task<> editRoomText(std::function<QString(Strings)> title, QString current, QString stateType,
                        QString key, QString done, int lines);
    Task<> changeRoomAvatar();
    Task<> enableRoomEncryption();
    Task<> editHistoryVisibility();
    Task<> editJoinRule();
    Task<> confirmAndForget();
    Detached setStateWithFeedback(QString type, QString key, QString value, QString done);

    Services _services;
    std::unique_ptr<RoomCommands> _commands;
    // Kept beside `_room` because the id remains valid when the room object is gone.
    matrix::RoomId _roomId;
    QPointer<matrix::Room> _room;
    QPointer<RoomMemberList> _members;
    QStringList _aliases;
    DetailsRows _settingsRows;
    DetailsRows _pinnedRows;
    /// The pinned ids that are being or have been resolved.
    QList<matrix::EventId> _requestedPins;
    bool _pinsLoading = false;
    int _pinsGeneration = 0;
    View _mediaGrid;
    View _exportRows;
    View _callRows;
    // Declared last and therefore destroyed first, while the members that `refresh()` may use
    // still exist. Its lambda captures `this`, so the controller must stay at one address, which
    // QObject ensures by forbidding copies.
    CoalescedCall _refresh{[this] { refresh(); }};
};

}  // namespace ostrel
