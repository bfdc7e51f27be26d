#pragma once

#include <functional>
#include <optional>

#include <QSet>

#include "base/provider.h"
#include "base/task.h"
#include "core/view/view.h"
#include "matrix/account/users.h"

namespace ostrel {

/// Lets the user pick one person, offering nobody of `excluded`; none when the sheet is dismissed.
Task<std::optional<matrix::Profile>> showUserPickerSheet(ProviderScope& scope, QSet<matrix::UserId> excluded);

/// The "New chat" screen: find a person, or pick several for a new group.
View peopleScreen(ProviderScope& scope);

/// Shows a person and what can be done with them; ends when the sheet and what was picked in it are done.
Task<> showUserProfileSheet(ProviderScope& scope, matrix::Profile person);

}  // namespace ostrel
