#pragma once

#include <QDateTime>

#include "base/json.h"
#include "base/task.h"
#include "matrix/forward.h"

namespace ostrel {

class BridgePort;

/// The name that the save dialog suggests for the account's data, after the local date of `now`.
QString accountDataFileName(const QDateTime& now);

/// What the server and the bridges keep about the account, with German keys in a fixed order. A request that
/// fails leaves {"error": <its text>} in its place, and the others are asked all the same. Throws only when
/// the client has no user id.
Task<Json> collectAccountData(matrix::Client& client, BridgePort& bridges, QDateTime now);

}  // namespace ostrel
