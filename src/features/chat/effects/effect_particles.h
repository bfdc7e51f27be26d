#pragma once

#include <vector>

#include "features/chat/effects/chat_effect.h"

class QRandomGenerator;

namespace ostrel {

/// Places are fractions of the layer's width and height, and speeds the same per second.
struct EffectParticle {
    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;
    double size = 8;   ///< In pixels.
    double delay = 0;  ///< A fraction of the effect's duration.
    double spin = 0;   ///< In radians per second.
    double phase = 0;
    int hue = 0;  ///< Picks a colour.
};

std::vector<EffectParticle> buildParticles(ChatEffect effect, QRandomGenerator& random);

}  // namespace ostrel
