#pragma once

#include "base/provider.h"
#include "base/task.h"
#include "core/ports/port.h"
#include "matrix/account/users.h"

namespace ostrel {

/// What earlier features may ask of the people feature, which comes after the search.
class PeoplePort : public Port {
    Q_OBJECT

public:
    /// Shows a person's profile sheet; ends when it is closed.
    virtual Task<> showProfile(matrix::Profile /*person*/) { co_return; }
};

extern const Provider<PeoplePort> peoplePortProvider;

}  // namespace ostrel
