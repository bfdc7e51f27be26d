/*
 * Turns a chat effect into the list of particles that start it: where each begins, how it moves,
 * how large it is and how long it waits. `buildParticles` picks the recipe, and `Scatter` draws
 * the numbers from the caller's generator, so the same effect and generator state give the same
 * particles. Most recipes go through `Scatter::many`, while `fireworks` builds its own list
 * because the sparks of one burst share a place, a delay and a hue.
 */
#include "features/chat/effects/effect_particles.h"

#include <cmath>
#include <numbers>

#include <QRandomGenerator>

namespace ostrel {
namespace {

using Particles = std::vector<EffectParticle>;

constexpr double kFullTurn = 2 * std::numbers::pi;
constexpr int kHues = 64;

class Scatter {
public:
    explicit Scatter(QRandomGenerator& random) : _random(random) {}

    // Includes `from` but not `to`. The difference is a double even where whole numbers are
    // passed, so `(0, 1)` gives fractions and not just 0.
    double operator()(double from, double to) const { return from + _random.bounded(to - from); }
    int hue() const { return _random.bounded(kHues); }

    /// `count` of what `make` gives for each index, each with a spin, a phase and a hue of its own.
    Particles many(int count, std::invocable<int> auto make) const {
        Particles particles;
        for (int index = 0; index < count; ++index) {
            // The reference holds only until the next `emplace_back`, which may move the vector's
            // storage. The three fields below are written after `make`, so a recipe that sets them
            // itself would lose its values.
            EffectParticle& particle = particles.emplace_back(make(index));
            particle.spin = (*this)(-6, 6);
            particle.phase = (*this)(0, kFullTurn);
            particle.hue = hue();
        }
        return particles;
    }

private:
    QRandomGenerator& _random;
};

Particles fireworks(const Scatter& r) {
    constexpr int kBursts = 4;
    constexpr int kSparks = 22;
    Particles sparks;
    for (int burst = 0; burst < kBursts; ++burst) {
        // Set once per burst and copied 22 times; the inner loop changes only speed and size, so
        // spin and phase stay 0. The delays overlap little: burst 0 waits 0 to 0.08, burst 3 waits
        // 0.54 to 0.62.
        EffectParticle spark{
            .x = r(0.2, 0.8), .y = r(0.15, 0.5), .delay = 0.18 * burst + r(0, 0.08), .hue = r.hue()};
        for (int index = 0; index < kSparks; ++index) {
            // Neighbours are about 0.286 radians apart, and the jitter takes at most 0.2 from
            // that, so sparks never swap places and the ring has no large gaps.
            const double angle = kFullTurn * index / kSparks + r(-0.1, 0.1);
            const double speed = r(0.16, 0.26);
            spark.vx = std::cos(angle) * speed;
            spark.vy = std::sin(angle) * speed;
            spark.size = r(2.2, 3.4);
            sparks.push_back(spark);
        }
    }
    return sparks;
}

}  // namespace

std::vector<EffectParticle> buildParticles(ChatEffect effect, QRandomGenerator& random) {
    const Scatter r(random);
    switch (effect) {
        case ChatEffect::confetti:
            return r.many(90, [&](int) -> EffectParticle {
                return {.x = r(0, 1),
                        .y = r(-0.25, -0.02),
                        .vx = r(-0.08, 0.08),
                        .vy = r(0.18, 0.42),
                        .size = r(6, 11),
                        .delay = r(0, 0.25)};
            });
        case ChatEffect::fireworks: return fireworks(r);
        case ChatEffect::snowfall:
            return r.many(70, [&](int) -> EffectParticle {
                return {.x = r(0, 1),
                        .y = r(-0.3, 0),
                        .vy = r(0.18, 0.32),
                        .size = r(1.6, 4),
                        .delay = r(0, 0.45)};
            });
        // The only effect that rises: it starts below the bottom edge, at y above 1, and its speed
        // is negative.
        case ChatEffect::hearts:
            return r.many(22, [&](int) -> EffectParticle {
                return {.x = r(0.05, 0.95),
                        .y = r(1.02, 1.15),
                        .vy = -r(0.35, 0.6),
                        .size = r(18, 30),
                        .delay = r(0, 0.45)};
            });
        case ChatEffect::rainfall:
            // Drops drift to the left, so they start as far right as 1.2. One that starts at y
            // -0.4 with speed 1.1 needs about 1.27 seconds to the bottom and drifts 0.15
            // meanwhile.
            return r.many(80, [&](int) -> EffectParticle {
                return {.x = r(0, 1.2),
                        .y = r(-0.4, 0),
                        .vx = -0.12,
                        .vy = r(1.1, 1.5),
                        .size = r(10, 18),
                        .delay = r(0, 0.5)};
            });
        case ChatEffect::spaceInvaders:
            return r.many(3 * 6, [](int index) -> EffectParticle {
                // The index runs row by row: 8 gives row 1, column 2, hence x -0.34, y 0.27 and
                // delay 0.08. Nothing here is random and the speed is shared, so the formation
                // holds together.
                const auto [row, column] = std::div(index, 6);
                return {.x = -0.1 - 0.12 * column,
                        .y = 0.15 + 0.12 * row,
                        .vx = 0.45,
                        .size = 22,
                        .delay = 0.08 * row};
            });
    }
    Q_UNREACHABLE();
}

}  // namespace ostrel
