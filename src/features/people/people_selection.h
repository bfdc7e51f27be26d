#pragma once

#include <QObject>

#include "base/provider.h"
#include "matrix/account/users.h"

namespace ostrel {

/// The people picked for a new group, kept for the run: leaving the people screen keeps them.
class PeopleSelection : public QObject {
    Q_OBJECT

public:
    const QList<matrix::Profile>& people() const { return _people; }
    bool contains(const matrix::UserId& user) const;
    /// Adds the person, or removes them when they are picked already.
    void toggle(const matrix::Profile& person);
    void clear();

signals:
    void changed();

private:
    QList<matrix::Profile> _people;
};

extern const Provider<PeopleSelection> peopleSelectionProvider;

}  // namespace ostrel
