/*
 * Runs the screen that finds people and gathers them for a new group. The picks live in a
 * selection object outside the controller: taps, unpicking and clearing change that object, and
 * its signal leads back to showSelection, which refreshes the strip and the marks in the results.
 * createGroup goes from the name dialog through the creation request to the new room.
 */
#include "features/people/people_screen_controller.h"

#include "core/matrix/mxc_image.h"
#include "core/overlays/overlays.h"
#include "core/prefs/new_chat_prefs.h"
#include "core/router/router.h"
#include "features/people/group_name_prompt.h"
#include "features/people/people_selection.h"
#include "features/people/people_strings.h"
#include "features/people/user_profile_sheet.h"
#include "matrix/client.h"
#include "matrix/rooms/rooms.h"
#include "views/people.h"

namespace ostrel {

PeopleScreenController::PeopleScreenController(Services services)
    : _services(std::move(services)),
      _search(_services.client, _services.clock, PeopleStrings().searchHint()) {
    connect(&_services.selection, &PeopleSelection::changed, this, &PeopleScreenController::showSelection);
    // The selection may hold people from an earlier visit, for which no signal will come, so they
    // are shown at once.
    showSelection();
}

int PeopleScreenController::pickedCount() const {
    return static_cast<int>(_services.selection.people().size());
}

void PeopleScreenController::toggleMultiSelect() {
    _multiSelect = !_multiSelect;
    if (!_multiSelect) _services.selection.clear();
    // Entering the mode leaves the selection as it is, and clearing an empty one sends no signal,
    // so the refresh is called here too.
    showSelection();
}

void PeopleScreenController::tap(const QString& userId) {
    const std::optional<matrix::Profile> person = _search.find(userId);
    if (!person) return;
    if (_multiSelect) return _services.selection.toggle(*person);
    _services.showProfile(*person).detach();
}

void PeopleScreenController::unpick(const QString& userId) {
    for (const matrix::Profile& person : _services.selection.people()) {
        // Returning right away matters: the toggle changes the very list this loop walks.
        if (person.userId.toString() == userId) return _services.selection.toggle(person);
    }
}

void PeopleScreenController::showSelection() {
    std::vector<PersonRow> rows;
    QSet<QString> ids;
    for (const matrix::Profile& person : _services.selection.people()) {
        rows.push_back({person.userId.toString(), shownNameOf(person),
                        avatarSource(_services.client, person.avatarUrl), true});
        ids.insert(person.userId.toString());
    }
    // The strip shows only while picking; the marks in the results show in both modes.
    if (!_multiSelect) rows.clear();
    _picked.setRows(std::move(rows));
    _search.setSelected(std::move(ids));
    emit changed();
}

Detached PeopleScreenController::createGroup() {
    if (_creating || _services.selection.people().isEmpty()) co_return;
    // Copied before the dialog opens, so the number it shows and the people invited agree even if
    // the selection changes meanwhile.
    const QList<matrix::Profile> invitees = _services.selection.people();
    const auto dialog = std::make_shared<GroupNamePrompt>(static_cast<int>(invitees.size()),
                                                          _services.newChatPrefs.prefs().encryptNewRooms);
    co_await _services.overlays.showDialog(View(views::people::GroupNameDialog, dialog));
    const std::optional<GroupNamePrompt::Answer> answer = dialog->answer();
    if (!answer) co_return;

    matrix::NewRoom room{
        .name = answer->name,
        .encryption = answer->encrypted ? matrix::RoomEncryption::on : matrix::RoomEncryption::off};
    for (const matrix::Profile& person : invitees) room.invite.append(person.userId);
    _creating = true;
    emit changed();
    const auto created =
        co_await _services.overlays.runWithFeedback(this, _services.client.rooms().create(std::move(room)));
    // Lowered before the result is looked at, so a failed creation can be tried again with the
    // selection still in place.
    _creating = false;
    emit changed();
    if (!created) co_return;
    _services.selection.clear();
    _services.router.openRoom(*created);
}

}  // namespace ostrel
