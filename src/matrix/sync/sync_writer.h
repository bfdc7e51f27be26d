#pragma once

#include <deque>
#include <functional>

#include <QByteArray>
#include <QDateTime>

#include "base/json.h"
#include "matrix/sync/sync_update.h"

namespace ostrel::matrix {

struct StoreContext;

/// Parses the response to a sync from `since` and stores all of it with its token, within the caller's
/// transaction on the worker. What is malformed inside it is skipped; only a response that is unreadable as a
/// whole, or a failing store, fails. `leftovers`, when given, takes what is left of the parsed response, much
/// memory for a large one, for the caller to free where it suits; else it is freed before this returns. The
/// text itself is let go of once it is parsed; `releaseRead`, when given, gets the stretches of a large one
/// that have been parsed and written, whose memory may go before that.
SyncUpdate storeSync(StoreContext& context, QByteArray response, const QString& since, const QDateTime& now,
                     std::deque<Json>* leftovers = nullptr,
                     const std::function<void(QByteArrayView)>& releaseRead = {});

}  // namespace ostrel::matrix
