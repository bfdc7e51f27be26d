#pragma once

#include "core/l10n/catalogue.h"
#include "matrix/crypto/key_directory.h"
#include "matrix/forward.h"

namespace ostrel {

/// How far one of the user's own sessions is trusted; `unknown` without encryption or without its keys.
using SessionTrust = matrix::DeviceTrust;

SessionTrust trustOf(const matrix::Client& client, const QString& deviceId);
QString labelOf(SessionTrust trust, Strings strings);

}  // namespace ostrel
