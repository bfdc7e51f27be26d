#pragma once

#include "matrix/encryption.h"

namespace ostrel::matrix {

struct Vault;

/// Takes the part of a sync response that concerns encryption into `vault`. This is where it is decided which
/// keys and secrets are believed; events that carry them never reach the application.
Decryptor::Received takeInSync(Vault& vault, JsonView response, bool isFirstSync);

}  // namespace ostrel::matrix
