/*
 * Works out how many extra buttons fit beside the message field, keeping a least width for the
 * field.
 */
#include "features/chat/composer/composer_extras.h"

#include <algorithm>

namespace ostrel {

int fittingExtras(qreal barWidth, int looseCount) {
    constexpr int kButtonWidth = 46;
    constexpr int kMarginsAndPadding = 32 + 8;
    constexpr int kFixedButtons = 3;
    constexpr int kLeastFieldWidth = 120;

    const qreal room = barWidth - kMarginsAndPadding - kFixedButtons * kButtonWidth - kLeastFieldWidth;
    const int places = std::max(0, static_cast<int>(room / kButtonWidth));
    // The menu's own button takes a place.
    return places >= looseCount ? looseCount : std::max(0, places - 1);
}

}  // namespace ostrel
