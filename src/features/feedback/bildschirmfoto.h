#pragma once

#include <optional>

#include <QByteArray>
#include <QSize>

#include "base/task.h"

class QQuickWindow;

namespace ostrel {

inline constexpr int kMaxBildschirmfotoSeite = 1600;
inline constexpr int kBildschirmfotoVersuche = 4;

/// The pixels per logical pixel of the first try: the screen's, unless the longer side would exceed
/// `kMaxBildschirmfotoSeite`. Each further try takes 0.6 of the one before.
qreal ersteBildschirmfotoSkala(QSizeF logisch, qreal geraeteVerhaeltnis);

/// A PNG of what the window shows now, at most `kMaxBildschirmfotoSeite` pixels on its longer side and
/// `kMaxBildschirmfotoBytes`; none when there is no window or no try fits.
Task<std::optional<QByteArray>> nimmBildschirmfoto(QQuickWindow* window);

}  // namespace ostrel
