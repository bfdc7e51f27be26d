#pragma once

#include <windows.h>

#include <optional>

namespace ostrel {

/// Shows a message of the host's top-level window, which Qt would never see, to the native event filters.
/// Gives the result if one of them has dealt with it. Filters run outside Qt's event delivery here, where
/// `deleteLater` has no effect, so they `post` their work.
std::optional<LRESULT> offerHostMessage(MSG message);

/// Makes Qt forget what it knows of the installed fonts.
void reloadSystemFonts();

}  // namespace ostrel
