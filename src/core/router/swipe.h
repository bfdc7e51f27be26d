#pragma once

#include <algorithm>
#include <cmath>

namespace ostrel {

/// A swipe across a page. Distances and velocities count in the swipe's own direction.
struct Swipe {
    static constexpr double kFollowFactor = 0.8;
    static constexpr double kFlingWidthsPerSecond = 1.6;
    static constexpr double kCommitFraction = 0.45;

    double width = 1;
    double distance = 0;

    void move(double delta) { distance = std::clamp(distance + kFollowFactor * delta, 0.0, width); }
    double fraction() const { return distance / width; }

    /// Whether letting go at `velocity`, in pixels per second, carries the swipe through.
    bool commits(double velocity) const {
        return std::abs(velocity / width) >= kFlingWidthsPerSecond ? velocity > 0
                                                                   : fraction() > kCommitFraction;
    }
};

}  // namespace ostrel
