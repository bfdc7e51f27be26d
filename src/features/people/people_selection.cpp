/*
 * Holds picked people in the order they were added, with at most one entry per user id, and
 * signals when the list changes.
 */
#include "features/people/people_selection.h"

namespace ostrel {

const Provider<PeopleSelection> peopleSelectionProvider([](ProviderScope&) {
    return std::make_unique<PeopleSelection>();
});

bool PeopleSelection::contains(const matrix::UserId& user) const {
    return std::ranges::find(_people, user, &matrix::Profile::userId) != _people.end();
}

void PeopleSelection::toggle(const matrix::Profile& person) {
    if (contains(person.userId)) {
        // Matched by id alone, so a profile whose name or picture has changed since still removes
        // the earlier pick.
        _people.removeIf([&](const matrix::Profile& picked) { return picked.userId == person.userId; });
    } else {
        _people.append(person);
    }
    emit changed();
}

void PeopleSelection::clear() {
    if (_people.isEmpty()) return;
    _people.clear();
    emit changed();
}

}  // namespace ostrel
