/*
 * Picks one person from a search; an id the search does not know leaves the sheet open with no
 * pick.
 */
#include "features/people/user_picker.h"

#include "features/people/people_strings.h"

namespace ostrel {

UserPicker::UserPicker(matrix::Client& client, Clock& clock, QSet<matrix::UserId> excluded)
    : _search(client, clock, PeopleStrings().pickerHint(), std::move(excluded)) {}

void UserPicker::pick(const QString& userId) {
    _picked = _search.find(userId);
    if (_picked) close();
}

}  // namespace ostrel
