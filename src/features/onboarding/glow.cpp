/*
 * Paints a blurred disc as a radial gradient whose opacity follows the blur's falloff.
 */
#include "features/onboarding/glow.h"

#include <cmath>
#include <numbers>

#include <QPainter>

namespace ostrel {
namespace {

constexpr double kDiscRadius = 210;
constexpr double kSigma = 90;
// 210 + 3 * 90 = 480, which makes the item 960 wide; beyond that the blur is practically
// invisible.
constexpr double kReach = kDiscRadius + 3 * kSigma;
/// A blurred disc is half as strong a little inside its edge, since the edge is curved.
constexpr double kHalfStrengthRadius = kDiscRadius - kSigma * kSigma / (2 * kDiscRadius);
constexpr int kStops = 24;

}  // namespace

Glow::Glow(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setImplicitSize(2 * kReach, 2 * kReach);
    // Setting the property only emits the signal; the repaint has to be asked for.
    connect(this, &Glow::colorChanged, this, [this] { update(); });
}

void Glow::paint(QPainter* painter) {
    QRadialGradient gradient(boundingRect().center(), kReach);
    for (int stop = 0; stop <= kStops; ++stop) {
        const double position = static_cast<double>(stop) / kStops;
        // The falloff replaces the colour's own alpha: about 0.98 in the centre, 0.5 at
        // `kHalfStrengthRadius` and almost 0 at the rim.
        QColor color = _color;
        color.setAlphaF(
            std::erfc((position * kReach - kHalfStrengthRadius) / (kSigma * std::numbers::sqrt2)) / 2);
        gradient.setColorAt(position, color);
    }
    painter->fillRect(boundingRect(), gradient);
}

}  // namespace ostrel
