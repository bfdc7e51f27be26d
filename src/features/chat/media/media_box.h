#pragma once

#include <algorithm>
#include <optional>

#include <QSizeF>

namespace ostrel {

inline constexpr qreal kMediaWidthPx = 260;

/// The box of a picture in a bubble. It follows from what the message states, so the row has its height
/// before anything is loaded.
inline QSizeF mediaBox(std::optional<qint64> width, std::optional<qint64> height,
                       qreal boxWidth = kMediaWidthPx, qreal defaultAspect = 4.0 / 3) {
    constexpr qreal kLowestPx = 90;
    constexpr qreal kHighestPx = 320;
    const qreal aspect = width >= 1 && height >= 1 ? qreal(*width) / qreal(*height) : defaultAspect;
    return {boxWidth, std::round(std::clamp(boxWidth / aspect, kLowestPx, kHighestPx))};
}

}  // namespace ostrel
