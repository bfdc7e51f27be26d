#pragma once

#include <optional>

#include <QString>

#include "matrix/forward.h"

namespace ostrel {

/// None of these is ever empty.
QString roomDisplayName(const matrix::Room& room);
QString userDisplayName(const matrix::Member& user);
QString ownDisplayName(const matrix::Client& client, const std::optional<matrix::Profile>& profile);

}  // namespace ostrel
