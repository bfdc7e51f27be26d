#pragma once

#include <functional>

#include <QPointer>

#include "base/task.h"
#include "core/overlays/overlay_controller.h"
#include "features/people/person_sheet_header.h"
#include "matrix/account/users.h"
#include "matrix/forward.h"

namespace ostrel {

class AvatarViewerPort;
class LevelMarkersController;
class NewChatPrefsController;
class Overlays;
class RoomLevels;
class Router;

/// The shown name of a person: the display name when it holds more than blanks, else the user id.
QString shownNameOf(const matrix::Profile& person);

/// The joined rooms in which `user` has joined or is invited.
int sharedRoomCount(const matrix::Client& client, const matrix::UserId& user);
/// Every room whose direct-chat partner is `user`, whatever the own membership.
QList<matrix::Room*> directChatsWith(const matrix::Client& client, const matrix::UserId& user);

/// What the profile sheet knows of a person when it opens; it does not follow later changes.
struct ProfileFacts {
    bool own = false;
    bool ignored = false;
    int sharedRooms = 0;
    bool hasDirectChat = false;
    /// There are direct chats, and every one of them is ghosted.
    bool allHidden = false;
};

enum class ProfileAction { sendMessage, copyLink, ignore, unignore, ghost, unhide };

/// The action rows of the profile sheet, in their order.
QList<ProfileAction> profileActionsFor(const ProfileFacts& facts);

/// The top of the profile sheet: the person, their id to copy, what they share with the own user, and the
/// encryption of a new direct chat.
class ProfileSheetHeader : public ostrel::PersonSheetHeader {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString sharedRoomsText READ sharedRoomsText NOTIFY sharedRoomsTextChanged)
    Q_PROPERTY(bool offersEncryption MEMBER _offersEncryption CONSTANT)
    Q_PROPERTY(bool encrypt MEMBER encrypt NOTIFY encryptChanged)

public:
    ProfileSheetHeader(const matrix::Profile& person, const ProfileFacts& facts, bool encrypt,
                       Callbacks callbacks);

    /// The encryption of a new direct chat; the preference stays as it is.
    bool encrypt;

    /// In the window's language; empty without a room in common.
    QString sharedRoomsText() const;

signals:
    void encryptChanged();
    void sharedRoomsTextChanged();

private:
    int _sharedRooms;
    bool _offersEncryption;
};

/// The profile sheet of one person, and what can be done with them. Whatever the user picks runs after the
/// sheet has closed.
class ProfileSheet : public QObject {
public:
    struct Services {
        // What it knows of the person.
        matrix::Client& client;
        RoomLevels& levels;
        LevelMarkersController& markers;
        // Where it shows and leads.
        Overlays& overlays;
        Router& router;
        NewChatPrefsController& newChatPrefs;
        /// The avatar is no control while the port is inert.
        AvatarViewerPort& avatars;
    };

    ProfileSheet(Services services, matrix::Profile person);

    ProfileFacts facts() const { return _facts; }
    Task<> show();

private:
    Task<> run(ProfileAction action, bool encrypt);
    Task<> sendMessage(bool encrypt);
    Task<> ignore();
    Task<> ghostChats(bool unhide);

    Services _services;
    matrix::Profile _person;
    ProfileFacts _facts;
};

}  // namespace ostrel
