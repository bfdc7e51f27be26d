/*
 * Shows the action sheet of one room member and carries out what the user picks. Rights are read
 * once, when the sheet object is built, and become a list of actions, which in turn becomes the
 * rows. The picked row number leads back into that list, and `run` sends the action to a direct
 * chat, a mention, the level dialog, or a request to the server, partly after a confirmation. The
 * room can vanish while a sheet or dialog is open, so `_room` is tested again after such waits
 * before it is used.
 */
#include "features/room_details/member_sheet.h"

#include "base/observable.h"
#include "core/matrix/mxc_image.h"
#include "core/overlays/overlays.h"
#include "core/prefs/new_chat_prefs.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "features/chat/composer/composer_insert_controller.h"
#include "features/people/people_strings.h"
#include "features/room_details/power_level_dialog.h"
#include "features/room_details/room_details_strings.h"
#include "matrix/account/users.h"
#include "matrix/client.h"
#include "matrix/event_types.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_actions.h"
#include "matrix/rooms/room_members.h"
#include "matrix/rooms/rooms.h"
#include "views/core.h"
#include "views/room_details.h"

namespace ostrel {

using matrix::Membership;

MemberSheetHeader::MemberSheetHeader(const MemberInfo& member, bool ignored, Callbacks callbacks)
    : PersonSheetHeader({.name = member.displayName,
                         .userId = member.userId.toString(),
                         .avatarUrl = member.avatarUrl,
                         .ignored = ignored},
                        std::move(callbacks)),
      _powerLevel(member.powerLevel),
      _invited(member.invited) {
    // The role is worded on each read in the current language, so a change of language must tell
    // the bindings to read it again.
    connect(&Strings::installed(), &ObservableBase::changed, this, &MemberSheetHeader::roleChanged);
}

QString MemberSheetHeader::role() const {
    return powerLevelLabel(_powerLevel);
}

// The order here is the order of the rows. For another member whom the user may kick but not ban,
// the list is message, mention, kick, ignore; for the own user without further rights it is just
// mention.
QList<MemberAction> memberActionsFor(const MemberRights& rights) {
    using enum MemberAction;
    QList<MemberAction> actions;
    if (!rights.self) actions.append(message);
    actions.append(mention);
    if (rights.canChangeLevel) actions.append(changeLevel);
    if (rights.canKick) actions.append(kick);
    if (rights.canBan) actions.append(ban);
    if (rights.mayUnban) actions.append(unban);
    if (!rights.self) actions.append(rights.ignored ? unignore : ignore);
    return actions;
}

MemberSheet::MemberSheet(Services services, matrix::Room& room, MemberInfo member)
    : _services(services), _room(&room), _member(std::move(member)), _rights(rightsOf(room, _member)) {}

MemberRights MemberSheet::rightsOf(const matrix::Room& room, const MemberInfo& member) {
    const matrix::Permissions permissions = room.permissions();
    // The permission checks take a `Member`, so one is put together again from the list entry.
    const matrix::Member subject{member.userId, member.membership, member.displayName, member.avatarUrl};
    // Splits the right to ban in two: a banned member is offered the lifting of the ban, everybody
    // else the ban, and nobody both. Lifting asks for the general right to ban, not for one
    // against this member.
    const bool banned = member.membership == Membership::ban;
    return {.self = member.userId == room.client().userId(),
            .ignored = room.client().users().isIgnored(member.userId),
            .canChangeLevel = permissions.canChangePowerLevel(subject),
            .canKick = permissions.canKick(subject),
            .canBan = !banned && permissions.canBan(subject),
            .mayUnban = banned && permissions.canBan()};
}

namespace {

// Must append exactly one row per action, in the same order, because `show` uses the row number as
// an index into `actions`. Skipping an action here would make later rows trigger the wrong one.
QList<SheetAction> rowsFor(const QList<MemberAction>& actions, qint64 powerLevel, bool canInsert,
                           Strings strings) {
    using enum MemberAction;
    const RoomDetailsStrings texts(strings);
    const PeopleStrings people(strings);
    QList<SheetAction> rows;
    for (const MemberAction action : actions) {
        switch (action) {
            case message: rows.append({"chat", texts.message(), texts.messageHint()}); break;
            case mention:
                rows.append({"alternate_email", texts.mention(),
                             canInsert ? texts.mentionInsertHint() : texts.mentionCopyHint()});
                break;
            case changeLevel:
                rows.append(
                    {"admin_panel_settings", texts.changePowerLevel(), roleName(powerLevel, strings)});
                break;
            case kick:
                rows.append({.icon = "person_remove", .label = texts.removeFromRoom(), .destructive = true});
                break;
            case ban:
                rows.append({.icon = "block", .label = texts.banFromRoom(), .destructive = true});
                break;
            case unban: rows.append({.icon = "how_to_reg", .label = texts.unban()}); break;
            case ignore:
                rows.append({.icon = "visibility_off",
                             .label = people.ignoreUser(),
                             .subtitle = texts.ignoreUserHint(),
                             .destructive = true});
                break;
            case unignore: rows.append({.icon = "visibility", .label = people.stopIgnoring()}); break;
        }
    }
    return rows;
}

}  // namespace

Task<> MemberSheet::show() {
    const RoomDetailsStrings texts;
    const QList<MemberAction> actions = memberActionsFor(_rights);
    // Chooses just the hint under the mention row; `mention` finds out for itself whether the
    // insertion works.
    const bool canInsert = _services.composers.isRegistered(_room->id());
    // The sheet receives a function instead of finished rows, so the rows can be worded for
    // whichever language it passes in.
    const auto sheet = std::make_shared<ActionSheetController>(
        [actions, level = _member.powerLevel, canInsert](Strings strings) {
            return rowsFor(actions, level, canInsert, strings);
        });
    // Records a tap on the header, which is not a row and so leaves no picked index. `none` means
    // that a row was picked or the sheet was dismissed.
    enum class Aside { none, copyId, avatar } aside = Aside::none;
    // The callbacks end up in the header, which is handed to the sheet. They hold the sheet by
    // bare pointer, since an owning one could make the two keep each other alive. The choice is
    // noted before closing, because `show` reads it once the sheet has closed.
    const auto closeFor = [&aside, sheet = sheet.get()](Aside chosen) {
        return [&aside, sheet, chosen] {
            aside = chosen;
            sheet->close();
        };
    };
    // Only this copy gets the address prepared for drawing; `_member` keeps the original, which
    // the large avatar view below is given.
    MemberInfo shown = _member;
    shown.avatarUrl = avatarSource(_services.client, _member.avatarUrl);
    const auto header = std::make_shared<MemberSheetHeader>(
        shown, _rights.ignored,
        PersonSheetHeader::Callbacks{.copyUserId = closeFor(Aside::copyId),
                                     .openAvatar = closeFor(Aside::avatar)});
    sheet->setHeader(View(views::room_details::MemberSheetTop, header));
    co_await _services.overlays.showOstrelSheet(View(views::core::ActionSheet, sheet));
    // Both header choices need nothing but `_member`, so they are handled before the room is
    // tested.
    if (aside == Aside::copyId)
        co_return _services.overlays.copyToClipboard(_member.userId.toString(), texts.userId());
    if (aside == Aside::avatar) {
        co_return co_await _services.showAvatar(
            {.name = _member.displayName,
             .avatarUrl = _member.avatarUrl,
             .seed = _member.userId.toString(),
             .title = [](Strings strings) { return PeopleStrings(strings).profilePicture(); }},
            _member.userId.toString());
    }
    // No index means that the sheet was dismissed.
    if (!sheet->picked() || !_room) co_return;
    co_await run(actions[*sheet->picked()]);
}

// Expects a live `_room`, which `show` has just checked. Kicking, banning and ignoring ask first,
// while their reversals, unban and unignore, run at once. The questions are functions of the
// language, but the success texts are worded here, before the question appears.
Task<> MemberSheet::run(MemberAction action) {
    const RoomDetailsStrings texts;
    const PeopleStrings people;
    const QString& name = _member.displayName;
    const matrix::UserId user = _member.userId;
    matrix::RoomActions& room = _room->actions();
    Overlays& overlays = _services.overlays;
    switch (action) {
        case MemberAction::message: co_return co_await startDirectChat();
        case MemberAction::mention: co_return mention();
        case MemberAction::changeLevel: co_return co_await changeLevel();
        case MemberAction::kick:
            co_return co_await confirmThen(
                [name](Strings strings) {
                    const RoomDetailsStrings texts(strings);
                    return ConfirmOptions{.title = texts.removeQuestion(name),
                                          .message = texts.removeMessage(),
                                          .confirmLabel = texts.remove()};
                },
                [this, user] { return _room->actions().kick(user); }, texts.removed(name));
        case MemberAction::ban:
            co_return co_await confirmThen(
                [name](Strings strings) {
                    const RoomDetailsStrings texts(strings);
                    return ConfirmOptions{.title = texts.banQuestion(name),
                                          .message = texts.banMessage(),
                                          .confirmLabel = texts.ban()};
                },
                [this, user] { return _room->actions().ban(user); }, texts.bannedName(name));
        case MemberAction::unban:
            co_await overlays.runWithFeedback(this, room.unban(user), texts.unbanned(name));
            co_return;
        case MemberAction::ignore:
            co_return co_await confirmThen(
                [name](Strings strings) {
                    const PeopleStrings people(strings);
                    return ConfirmOptions{.title = people.ignoreQuestion(name),
                                          .message = people.ignoreMessage(),
                                          .confirmLabel = people.ignore()};
                },
                [this, user] { return _services.client.users().ignore(user); }, people.ignoring(name));
        case MemberAction::unignore:
            co_await overlays.runWithFeedback(this, _services.client.users().unignore(user),
                                              people.noLongerIgnoring(name));
            co_return;
    }
}

// Runs `action` after a yes, and reports `done` through the overlays. The room is tested before
// `action` is called, because the kick and ban actions use `_room` without a check of their own.
Task<> MemberSheet::confirmThen(std::function<ConfirmOptions(Strings)> question,
                                std::function<Task<>()> action, QString done) {
    const bool confirmed = co_await _services.overlays.showConfirmDialog(std::move(question));
    if (!confirmed || !_room) co_return;
    co_await _services.overlays.runWithFeedback(this, action(), done);
}

Task<> MemberSheet::changeLevel() {
    // The dialog gets the own level along with the member's current one, so it knows both when
    // offering choices.
    const qint64 own = _room->permissions().level();
    const auto dialog = std::make_shared<PowerLevelDialog>(_member.displayName, _member.powerLevel, own);
    co_await _services.overlays.showDialog(View(views::room_details::PowerLevelPicker, dialog));
    const std::optional<qint64> level = dialog->chosen();
    // Without a choice nothing is sent, and the room may have gone while the dialog was open.
    if (!level || !_room) co_return;
    // The message names the new role without its number: 50 reads as "Moderator" and 0 as
    // "Member".
    co_await _services.overlays.runWithFeedback(
        this, _room->actions().setPowerLevel(_member.userId, *level),
        RoomDetailsStrings().nowRole(_member.displayName, roleName(*level)));
}

Task<> MemberSheet::startDirectChat() {
    // The user's setting for new direct chats decides on encryption.
    const auto encryption = _services.newChatPrefs.prefs().encryptNewDirectChats
                                ? matrix::RoomEncryption::on
                                : matrix::RoomEncryption::off;
    const auto room = co_await _services.overlays.runWithFeedback(
        this, _services.client.rooms().startDirectChat(_member.userId, encryption));
    // Moves to the chat just when the request yielded a room; otherwise the user stays where they
    // are.
    if (room) _services.router.go(roomLocation(*room));
}

void MemberSheet::mention() {
    const QString text = _room->members().mentionOf(_member.userId);
    // The blank lets the user type on directly after the mention. When no composer of this room
    // takes the text, it goes to the clipboard without the blank.
    if (_services.composers.insert(_room->id(), text + u' ')) return;
    _services.overlays.copyToClipboard(text, RoomDetailsStrings().mention());
}

}  // namespace ostrel
