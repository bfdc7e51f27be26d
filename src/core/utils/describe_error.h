#pragma once

#include <exception>

#include "core/l10n/catalogue.h"

namespace ostrel {

/// What to tell the user about a failure.
QString describeError(const std::exception& error, Strings strings = Strings::current());
QString describeError(const std::exception_ptr& error, Strings strings = Strings::current());

}  // namespace ostrel
