#pragma once

#include <QByteArray>

namespace ostrel::bench {

/// The least that any client must do with a sync response, in milliseconds: parse it, and insert each event
/// in one transaction, without any index.
double syncFloorMs(const QByteArray& response);

}  // namespace ostrel::bench
