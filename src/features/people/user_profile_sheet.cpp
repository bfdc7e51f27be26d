/*
 * Shows a sheet about one person and carries out what is chosen there. The constructor gathers
 * facts about the person, profileActionsFor turns them into an ordered list of actions, and
 * profileRowsFor makes the rows in that same order. show waits until the sheet has closed, then
 * serves either a tap in the header or the picked row, which it passes to run as an action. The
 * order of the list is what ties a row to its action.
 */
#include "features/people/user_profile_sheet.h"

#include "base/observable.h"
#include "core/matrix/mxc_image.h"
#include "core/matrix/permalinks.h"
#include "core/overlays/overlays.h"
#include "core/ports/avatar_viewer_port.h"
#include "core/prefs/new_chat_prefs.h"
#include "core/prefs/room_levels.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "features/people/people_strings.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"
#include "matrix/rooms/rooms.h"
#include "views/core.h"
#include "views/people.h"

namespace ostrel {

using matrix::Membership;

// A name of nothing but spaces counts as missing, and the user id stands in for it.
QString shownNameOf(const matrix::Profile& person) {
    const QString name = person.displayName.trimmed();
    return name.isEmpty() ? person.userId.toString() : name;
}

// Counts rooms the own user has joined and where the other is joined or still invited. With three
// joined rooms where the other is joined, invited and gone, the result is 2.
int sharedRoomCount(const matrix::Client& client, const matrix::UserId& user) {
    return static_cast<int>(std::ranges::count_if(client.rooms().all(), [&](const matrix::Room* room) {
        if (room->membership() != Membership::join) return false;
        const std::optional<matrix::Member> member = room->members().find(user);
        return member && (member->membership == Membership::join || member->membership == Membership::invite);
    }));
}

// Goes by the direct partner alone; unlike sharedRoomCount it does not look at the own membership,
// and it can find several rooms for one person.
QList<matrix::Room*> directChatsWith(const matrix::Client& client, const matrix::UserId& user) {
    QList<matrix::Room*> chats;
    for (matrix::Room* room : client.rooms().all()) {
        if (room->directPartner() == user) chats.append(room);
    }
    return chats;
}

QList<ProfileAction> profileActionsFor(const ProfileFacts& facts) {
    using enum ProfileAction;
    // Writing to, ignoring or hiding oneself makes no sense, so the link is all that remains.
    if (facts.own) return {copyLink};
    // For someone ignored whose chats are not all hidden this gives sendMessage, copyLink,
    // unignore, ghost.
    return {sendMessage, copyLink, facts.ignored ? unignore : ignore, facts.allHidden ? unhide : ghost};
}

// The choice of encryption is offered only for another person without a direct chat, as it matters
// when a new room is made. The `encrypt` argument is just the starting value; show reads the
// member again once the sheet has closed.
ProfileSheetHeader::ProfileSheetHeader(const matrix::Profile& person, const ProfileFacts& facts, bool encrypt,
                                       Callbacks callbacks)
    : PersonSheetHeader({.name = shownNameOf(person),
                         .userId = person.userId.toString(),
                         .avatarUrl = person.avatarUrl,
                         .ignored = facts.ignored},
                        std::move(callbacks)),
      encrypt(encrypt),
      _sharedRooms(facts.sharedRooms),
      _offersEncryption(!facts.own && !facts.hasDirectChat) {
    // The text is put together anew at each read, so a change of language needs no more than this
    // signal.
    connect(&Strings::installed(), &ObservableBase::changed, this,
            &ProfileSheetHeader::sharedRoomsTextChanged);
}

QString ProfileSheetHeader::sharedRoomsText() const {
    const PeopleStrings texts;
    if (_sharedRooms == 1) return texts.oneRoomInCommon();
    if (_sharedRooms > 1) return texts.roomsInCommon(_sharedRooms);
    // Nothing in common gives an empty text rather than a count of zero.
    return {};
}

// The facts are taken once, here, and are not refreshed while the sheet is open.
ProfileSheet::ProfileSheet(Services services, matrix::Profile person)
    : _services(std::move(services)), _person(std::move(person)) {
    matrix::Client& client = _services.client;
    const QList<matrix::Room*> chats = directChatsWith(client, _person.userId);
    const LevelMarkers& markers = _services.markers.markers();
    _facts = {.own = _person.userId == client.userId(),
              .ignored = client.users().isIgnored(_person.userId),
              .sharedRooms = sharedRoomCount(client, _person.userId),
              .hasDirectChat = client.rooms().directChatWith(_person.userId) != nullptr,
              .allHidden = !chats.isEmpty() && std::ranges::all_of(chats, [&](const matrix::Room* room) {
                  return markers.isGhost(room->id());
              })};
}

namespace {

// Gives exactly one row per action, in the order received, since show uses the index of the picked
// row to find the action again.
QList<SheetAction> profileRowsFor(const QList<ProfileAction>& actions, Strings strings) {
    using enum ProfileAction;
    const PeopleStrings texts(strings);
    QList<SheetAction> rows;
    for (const ProfileAction action : actions) {
        switch (action) {
            case sendMessage: rows.append({"chat", texts.sendMessage(), texts.sendMessageHint()}); break;
            case copyLink: rows.append({.icon = "link", .label = texts.copyProfileLink()}); break;
            case ignore:
                rows.append({.icon = "block",
                             .label = texts.ignoreUser(),
                             .subtitle = texts.profileIgnoreHint(),
                             .destructive = true});
                break;
            case unignore:
                rows.append({"visibility", texts.stopIgnoring(), texts.profileIgnoreHint()});
                break;
            case ghost: rows.append({"visibility_off", texts.ghost(), texts.ghostHint()}); break;
            case unhide: rows.append({"visibility", texts.unhide(), texts.unhideHint()}); break;
        }
    }
    return rows;
}

}  // namespace

Task<> ProfileSheet::show() {
    const PeopleStrings texts;
    const QList<ProfileAction> actions = profileActionsFor(_facts);
    // The actions are captured by value and stay fixed, while the texts come from the strings
    // passed in, so the rows can be made again in another language with the same indexes.
    const auto sheet = std::make_shared<ActionSheetController>(
        [actions](Strings strings) { return profileRowsFor(actions, strings); });
    // Remembers which part of the header closed the sheet; the work itself waits until the sheet
    // is gone.
    enum class Aside { none, copyId, avatar } aside = Aside::none;
    // A copy for display, with the picture's address made loadable; `_person` keeps the original,
    // which the avatar viewer is given later.
    matrix::Profile shown = _person;
    shown.avatarUrl = avatarSource(_services.client, _person.avatarUrl);
    // The callbacks refer to `aside` and the sheet without owning them. Both live in this
    // coroutine while it waits, and a shared pointer would let the header own the sheet it is set
    // on.
    const auto closeFor = [&aside, sheet = sheet.get()](Aside chosen) -> std::function<void()> {
        return [&aside, sheet, chosen] {
            aside = chosen;
            sheet->close();
        };
    };
    const auto header = std::make_shared<ProfileSheetHeader>(
        shown, _facts, _services.newChatPrefs.prefs().encryptNewDirectChats,
        ProfileSheetHeader::Callbacks{
            .copyUserId = closeFor(Aside::copyId),
            .openAvatar = _services.avatars.isInstalled() ? closeFor(Aside::avatar) : nullptr,
        });
    sheet->setHeader(View(views::people::ProfileSheetTop, header));
    co_await _services.overlays.showOstrelSheet(View(views::core::ActionSheet, sheet));
    // A tap in the header closes the sheet without picking a row, so it is dealt with first and
    // ends here.
    switch (aside) {
        case Aside::copyId:
            co_return _services.overlays.copyToClipboard(_person.userId.toString(), texts.userId());
        case Aside::avatar: co_return co_await _services.avatars.showPersonAvatar(_person);
        case Aside::none: break;
    }
    // No pick means the sheet was dismissed. Otherwise the index leads back into the list the rows
    // were made from: for another person, index 1 is copyLink.
    if (sheet->picked()) co_await run(actions[*sheet->picked()], header->encrypt);
}

Task<> ProfileSheet::run(ProfileAction action, bool encrypt) {
    const PeopleStrings texts;
    const QString name = shownNameOf(_person);
    switch (action) {
        case ProfileAction::sendMessage: co_return co_await sendMessage(encrypt);
        case ProfileAction::copyLink:
            co_return _services.overlays.copyToClipboard(matrixToLink(_person.userId.toString()),
                                                         texts.link());
        case ProfileAction::ignore: co_return co_await ignore();
        case ProfileAction::unignore:
            co_await _services.overlays.runWithFeedback(
                this, _services.client.users().unignore(_person.userId), texts.noLongerIgnoring(name));
            co_return;
        // The flag says whether to bring the chats back, so false hides them.
        case ProfileAction::ghost: co_return co_await ghostChats(false);
        case ProfileAction::unhide: co_return co_await ghostChats(true);
    }
}

Task<> ProfileSheet::sendMessage(bool encrypt) {
    const auto encryption = encrypt ? matrix::RoomEncryption::on : matrix::RoomEncryption::off;
    const auto room = co_await _services.overlays.runWithFeedback(
        this, _services.client.rooms().startDirectChat(_person.userId, encryption));
    // Without a room the request has failed, and the user stays where they are.
    if (room) _services.router.go(roomLocation(*room));
}

Task<> ProfileSheet::ignore() {
    // Ignoring also leaves every direct chat with them, so it is asked first.
    const QString name = shownNameOf(_person);
    const bool confirmed = co_await _services.overlays.showConfirmDialog([name](Strings strings) {
        const PeopleStrings texts(strings);
        return ConfirmOptions{.title = texts.ignoreQuestion(name),
                              .message = texts.ignoreMessage(),
                              .confirmLabel = texts.ignore()};
    });
    const PeopleStrings texts;
    if (!confirmed) co_return;
    co_await _services.overlays.runWithFeedback(this, _services.client.users().ignore(_person.userId),
                                                texts.ignoring(name));
}

Task<> ProfileSheet::ghostChats(bool unhide) {
    const PeopleStrings texts;
    // Ids are kept instead of pointers, because a room may disappear during the waits below; each
    // is looked up again just before use.
    QList<matrix::RoomId> chats;
    for (const matrix::Room* room : directChatsWith(_services.client, _person.userId))
        chats.append(room->id());
    if (chats.isEmpty()) {
        _services.overlays.showInfoSnack(texts.nothingToHide());
        co_return;
    }
    // Brought back chats stay silent: they return to the list, not to every alert.
    const RoomNotifyLevel level = unhide ? RoomNotifyLevel::muted : RoomNotifyLevel::ghost;
    int failed = 0;
    for (const matrix::RoomId& id : chats) {
        matrix::Room* room = _services.client.room(id);
        // A room that is gone is passed over and does not count as a failure.
        if (!room) continue;
        if (!co_await _services.overlays.runWithFeedback(this,
                                                         _services.levels.writeRoomNotifyLevel(*room, level)))
            ++failed;
    }
    // One failure does not stop the loop, but it withholds the closing message: if one of three
    // chats fails, the other two are still changed and no success is announced.
    if (failed == 0) _services.overlays.showInfoSnack(unhide ? texts.backInList() : texts.hidden());
}

}  // namespace ostrel
