#pragma once

#include <exception>

#include "core/l10n/catalogue.h"

namespace ostrel {

/// A failure that can say itself in the window's language; `describeError` asks it.
class LocalisedError {
public:
    virtual QString describeIn(Strings strings) const = 0;

protected:
    ~LocalisedError() = default;
};

/// What to tell the user about a failure.
QString describeError(const std::exception& error, Strings strings = Strings::current());
QString describeError(const std::exception_ptr& error, Strings strings = Strings::current());

}  // namespace ostrel
