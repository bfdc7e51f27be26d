#pragma once

#include <QQuickItem>

namespace ostrel::test {

/// What in and below `item` is cut off, reaches beyond the window, or has less height than it needs.
QStringList clippedParts(const QQuickItem& item);

}  // namespace ostrel::test
