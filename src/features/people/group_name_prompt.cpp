/*
 * Keeps what is typed for a new group and turns it into an answer on confirmation; closing in
 * another way leaves the answer empty.
 */
#include "features/people/group_name_prompt.h"

#include "base/observable.h"
#include "features/people/people_strings.h"

namespace ostrel {

void GroupNamePrompt::setName(const QString& name) {
    if (name == _name) return;
    _name = name;
    emit changed();
}

GroupNamePrompt::GroupNamePrompt(int invitees, bool encrypted) : _invitees(invitees), _encrypted(encrypted) {
    connect(&Strings::installed(), &ObservableBase::changed, this, &GroupNamePrompt::textsChanged);
}

QString GroupNamePrompt::inviteesText() const {
    const PeopleStrings texts;
    return _invitees == 1 ? texts.onePersonInvited() : texts.peopleInvited(_invitees);
}

void GroupNamePrompt::create() {
    if (!canCreate()) return;
    // Set before closing, so that whoever waits for the dialog finds it.
    _answer = Answer{_name.trimmed(), _encrypted};
    close();
}

}  // namespace ostrel
