#pragma once

#include <QByteArray>
#include <QDateTime>

#include "matrix/sync/sync_update.h"

namespace ostrel::matrix {

struct StoreContext;

/// Parses the response to a sync from `since` and stores all of it with its token, within the caller's
/// transaction on the worker. What is malformed inside it is skipped; only a response that is unreadable as a
/// whole, or a failing store, fails.
SyncUpdate storeSync(StoreContext& context, const QByteArray& response, const QString& since,
                     const QDateTime& now);

}  // namespace ostrel::matrix
