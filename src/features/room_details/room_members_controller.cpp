/*
 * Runs the members screen of one room, turning the shared RoomMemberList into headed rows and
 * handling invitations and the member sheet. Changes to members, roles or language go through
 * `regroup`, which marks the rows outdated before calling `showMatches`. A new query calls
 * `showMatches` directly, so rows are rebuilt only if the people shown differ. The room may appear
 * late or vanish, so the guarded pointers are checked before use and again after waiting.
 */
#include "features/room_details/room_members_controller.h"

#include "core/matrix/mxc_image.h"
#include "core/overlays/overlays.h"
#include "features/room_details/invite_errors.h"
#include "features/room_details/room_details_strings.h"
#include "features/room_details/room_member_list.h"
#include "matrix/account/users.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_actions.h"
#include "matrix/rooms/rooms.h"

namespace ostrel {

std::vector<MemberRow> memberRowsOf(const QList<MemberGroup>& groups, Strings strings) {
    const RoomDetailsStrings texts(strings);
    std::vector<MemberRow> rows;
    for (const MemberGroup& group : groups) {
        const QString label = sectionLabel(group.section, strings);
        // The prefix keeps heading keys apart from those of members, as Matrix user ids begin with
        // "@".
        rows.push_back({.id = u'#' + label,
                        .isHeading = true,
                        .title = texts.sectionHeading(label, static_cast<int>(group.members.size()))});
        for (const MemberInfo& member : group.members) {
            rows.push_back({.id = member.userId.toString(),
                            .title = member.displayName,
                            .subtitle = member.userId.toString(),
                            .avatarUrl = member.avatarUrl,
                            .badge = powerLevelLabel(member.powerLevel, strings),
                            .invited = member.invited});
        }
    }
    return rows;
}

RoomMembersController::RoomMembersController(MemberSheet::Services services, PickPerson pickPerson,
                                             matrix::RoomId room)
    : _services(services), _pickPerson(std::move(pickPerson)), _roomId(std::move(room)) {
    matrix::Rooms& rooms = services.client.rooms();
    connect(&rooms, &matrix::Rooms::roomChanged, this, [this](matrix::Room* changed) {
        // Matters only while there is no room object. Once `_room` is set, later signals for the
        // same id are ignored here, so the connections in `follow` are not made twice.
        if (!_room && changed->id() == _roomId) follow(changed);
    });
    connect(&rooms, &matrix::Rooms::roomRemoved, this, [this](const matrix::RoomId& id) {
        // Requested instead of run inside the signal. When `_room` has become null by the time it
        // runs, `showMatches` empties the rows.
        if (id == _roomId) _regroup.request();
    });
    Strings::installed().watch(this, [this](Strings) { regroup(); });
    follow(services.client.room(_roomId));
}

RoomMembersController::~RoomMembersController() = default;

// Accepts null for a room that is not known yet; `regroup` then shows no rows. `_members` has to
// be set before that call, because `showMatches` reads it.
void RoomMembersController::follow(matrix::Room* room) {
    _room = room;
    if (room) {
        _members = &RoomMemberList::of(*room);
        connect(_members, &RoomMemberList::changed, this, &RoomMembersController::regroup);
        // `joined` and `mayInvite` depend on the room itself, so its signal is passed on for QML
        // to read them again.
        connect(room, &matrix::Room::changed, this, &RoomMembersController::changed);
    }
    regroup();
}

// False without a list, so a missing room does not look as if it were loading.
bool RoomMembersController::loading() const {
    return _members && _members->isLoading();
}

void RoomMembersController::setQuery(const QString& query) {
    if (query == _query) return;
    _query = query;
    emit queryChanged();
    showMatches();
}

bool RoomMembersController::joined() const {
    return _room && _room->membership() == matrix::Membership::join;
}

bool RoomMembersController::mayInvite() const {
    return _room && _room->permissions().canInvite();
}

void RoomMembersController::regroup() {
    _rowsOutdated = true;
    showMatches();
}

void RoomMembersController::showMatches() {
    if (!_room || !_members) {
        _rows.setRows({});
        return emit changed();
    }
    // A copy, so removing the banned below leaves the list that the room shares with others
    // untouched.
    QList<MemberInfo> listed = _members->members();
    // Only who may lift a ban sees whom it holds out.
    if (!_room->permissions().canBan())
        listed.removeIf(
            [](const MemberInfo& member) { return member.membership == matrix::Membership::ban; });
    const QList<MemberGroup> groups = groupMembers(listed, _query);
    QList<matrix::UserId> shown;
    for (const MemberGroup& group : groups) {
        for (const MemberInfo& member : group.members) shown.append(member.userId);
    }
    // Most keystrokes of a search keep whom it shows; then the rows stand as they are.
    if (!_rowsOutdated && shown == _shownMembers) return;
    _shownMembers = std::move(shown);
    _rowsOutdated = false;
    std::vector<MemberRow> rows = memberRowsOf(groups);
    // `memberRowsOf` needs no client and leaves the avatar address as the member has it; here it
    // becomes a source for the image.
    for (MemberRow& row : rows) row.avatarUrl = avatarSource(_services.client, row.avatarUrl);
    _rows.setRows(std::move(rows));
    emit changed();
}

Detached RoomMembersController::invite() {
    if (!_room) co_return;
    // Checked before the picker opens, so that nobody chooses a person in vain.
    if (const auto reason = inviteBlockedReason(inviteRightsIn(*_room))) {
        _services.overlays.showInfoSnack(*reason);
        co_return;
    }
    // Banned people are not excluded from the picker. `_members` needs no check of its own:
    // `follow` sets it along with `_room`, and the list is a child of that room.
    QSet<matrix::UserId> present;
    for (const MemberInfo& member : _members->members()) {
        if (member.membership != matrix::Membership::ban) present.insert(member.userId);
    }
    const std::optional<matrix::Profile> person = co_await _pickPerson(present);
    // The picker may end without a choice, and the room may have gone while it was open.
    if (!person || !_room) co_return;
    // Trimming serves only the test: a name of blanks gives the user id, while any other name is
    // used as it is.
    const QString name =
        person->displayName.trimmed().isEmpty() ? person->userId.toString() : person->displayName;
    try {
        co_await _room->actions().invite(person->userId);
        _services.overlays.showInfoSnack(RoomDetailsStrings().invitedName(name));
    } catch (const std::exception&) {
        const std::exception_ptr error = std::current_exception();
        _services.overlays.showErrorSnack(error, describeInviteError(error, name));
    }
    // Reached after a failed invitation as well. The room, and with it the list, may have gone
    // during the request, hence the new check.
    if (_members) _members->refresh();
}

Detached RoomMembersController::openMember(QString userId) {
    if (!_members || !_room) co_return;
    const auto member = std::ranges::find(_members->members(), matrix::UserId(userId), &MemberInfo::userId);
    // `showSheet` takes the member by value, so its copy survives a refresh that replaces the list
    // while the sheet is open.
    if (member != _members->members().end()) co_await showSheet(*member);
}

Task<> RoomMembersController::showSheet(MemberInfo member) {
    // Held in a field so that the sheet outlasts this statement and exists while `show()` is
    // suspended.
    _sheet = std::make_unique<MemberSheet>(_services, *_room, std::move(member));
    co_await _sheet->show();
}

}  // namespace ostrel
