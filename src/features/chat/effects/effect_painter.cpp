/*
 * Draws the particles of the last played effect for a given progress. The polish step notices a
 * new serial and prepares the particles and, where needed, an emoji image; painting then computes
 * each position afresh from the elapsed time. No particle is changed while painting, so any
 * progress can be drawn in any order. Positions are fractions of the item, while sizes are in
 * pixels.
 */
#include "features/chat/effects/effect_painter.h"

#include <QPainter>
#include <QRandomGenerator>

#include "base/observable.h"
#include "core/theme/assets.h"

namespace ostrel {
namespace {

// No alpha is given, as `QColor` ignores it when built from a `QRgb` and makes the colour opaque.
constexpr QRgb kColours[] = {0x7DB3FF, 0x6EE7C8, 0xC4A7FF, 0xFF9BB0, 0xFFD166, 0x8AE68A, 0xFFB27A, 0x7FDBFF};
// The whole effect fades over its last fifth: at progress 0.9 the opacity is 0.1 / 0.2 = 0.5.
constexpr double kFadingPart = 0.2;
constexpr double kSparkLifeSeconds = 1.3;
/// An emoji is drawn once at this font size, into a square of the second, and then only scaled.
constexpr int kGlyphFontPx = 48;
constexpr int kGlyphBoxPx = 64;

QImage renderGlyph(const QString& emoji) {
    QImage image(kGlyphBoxPx, kGlyphBoxPx, QImage::Format_ARGB32_Premultiplied);
    // A new `QImage` holds undefined pixels, which would show around the emoji.
    image.fill(Qt::transparent);
    QFont font = emojiFont();
    font.setPixelSize(kGlyphFontPx);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, emoji);
    return image;
}

}  // namespace

EffectPainter::EffectPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Several properties changed before a frame lead to a single polish.
    connect(this, &EffectPainter::changed, this, &QQuickItem::polish);
}

void EffectPainter::updatePolish() {
    update();
    // The repaint is requested above, since a mere change of progress ends here. The serial is
    // compared last, so that it is not taken over while there is no effect.
    if (!_controller || !_controller->effect() || !assign(_serial, _controller->serial())) return;
    _effect = *_controller->effect();
    // The serial is the seed, so each play gets its own pattern.
    QRandomGenerator random(_serial);
    _particles = buildParticles(_effect, random);
    if (_effect == ChatEffect::hearts) _glyph = renderGlyph("💝");
    if (_effect == ChatEffect::spaceInvaders) _glyph = renderGlyph("👾");
}

void EffectPainter::paint(QPainter* painter) {
    const double seconds = std::chrono::duration<double>(durationOf(_effect)).count();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setPen(Qt::NoPen);
    painter->setOpacity(std::min((1 - _progress) / kFadingPart, 1.0));
    for (const EffectParticle& particle : _particles) {
        // The delay is a share of the whole duration: with 2.8 s, a delay of 0.25 and progress
        // 0.5, the particle is 0.7 s old.
        if (_progress < particle.delay) continue;
        // Particles change opacity, pen and transform, which must not carry over to the next one.
        painter->save();
        paintParticle(*painter, particle, (_progress - particle.delay) * seconds);
        painter->restore();
    }
}

void EffectPainter::paintParticle(QPainter& painter, const EffectParticle& particle, double time) const {
    const double x = particle.x + particle.vx * time;
    const double y = particle.y + particle.vy * time;
    switch (_effect) {
        case ChatEffect::confetti: return paintConfetti(painter, particle, time);
        case ChatEffect::fireworks: return paintSpark(painter, particle, time);
        case ChatEffect::snowfall:
            // Multiplies the current opacity, so that the final fade still applies.
            painter.setOpacity(0.75 * painter.opacity());
            painter.setBrush(_theme->isDark() ? _theme->text() : _theme->textMuted());
            return painter.drawEllipse(at(x + 0.03 * std::sin(1.4 * time + particle.phase), y), particle.size,
                                       particle.size);
        case ChatEffect::hearts:
            return paintGlyph(painter, at(x + 0.04 * std::sin(2 * time + particle.phase), y), particle.size);
        case ChatEffect::rainfall:
            painter.setOpacity(0.45 * painter.opacity());
            painter.setPen(QPen(_theme->accent(), 1.4, Qt::SolidLine, Qt::RoundCap));
            return painter.drawLine(at(x, y), at(x, y) + QPointF(particle.vx, -1) * particle.size);
        case ChatEffect::spaceInvaders: {
            // Alternates between 0 and 4 px every quarter of a second, without steps between: at
            // 0.3 s, 1.2 is cut to 1, which gives 4.
            const QPointF hop(0, static_cast<int>(4 * time) % 2 * 4);
            return paintGlyph(painter, at(x, y) + hop, particle.size);
        }
    }
}

void EffectPainter::paintConfetti(QPainter& painter, const EffectParticle& flake, double time) const {
    const double angle = flake.phase + flake.spin * time;
    // The height swings between 0.11 and 0.55 of the size, so the flake seems to tumble but never
    // vanishes.
    const QSizeF size(flake.size, 0.55 * flake.size * (0.2 + 0.8 * std::abs(std::cos(1.7 * angle))));
    // Moves the origin to the flake before the rotation, so that it turns about its own centre.
    painter.translate(at(flake.x + flake.vx * time + 0.02 * std::sin(3 * time + flake.phase),
                         flake.y + flake.vy * time + 0.05 * time * time));
    painter.rotate(qRadiansToDegrees(angle));
    painter.fillRect(QRectF({-size.width() / 2, -size.height() / 2}, size), colourOf(flake));
}

void EffectPainter::paintSpark(QPainter& painter, const EffectParticle& spark, double time) const {
    const double age = time / kSparkLifeSeconds;
    // A spark lives 1.3 s, which may be less than the effect; past that, `energy` would be
    // negative.
    if (age > 1) return;
    const double energy = 1 - age;
    // The spark starts fast and slows to a halt. Its velocity is thus its full reach: at half its
    // life it has covered 1 - 0.25 = 0.75 of it.
    const double travel = 1 - energy * energy;
    const QPointF head = at(spark.x + spark.vx * travel, spark.y + spark.vy * travel + 0.06 * age * age);
    const double radius = spark.size * (1 - 0.5 * age);
    painter.setOpacity(energy * painter.opacity());
    painter.setPen(QPen(colourOf(spark), 0.7 * spark.size, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(head, head - at(spark.vx, spark.vy) * 0.08 * energy);
    // An outline would enlarge the head by half the pen's width.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colourOf(spark));
    painter.drawEllipse(head, radius, radius);
}

void EffectPainter::paintGlyph(QPainter& painter, QPointF centre, double size) const {
    // `size` is the font size wanted, and the image has a margin around the glyph: 24 gives a
    // square of 24 * 64 / 48 = 32 px.
    const double side = size * kGlyphBoxPx / kGlyphFontPx;
    painter.drawImage(QRectF(centre - QPointF(side, side) / 2, QSizeF(side, side)), _glyph);
}

QColor EffectPainter::colourOf(const EffectParticle& particle) const {
    // There is one slot more than colours, for the theme's accent: hues 0 and 9 give the accent, 1
    // and 10 the first colour.
    const std::size_t index = particle.hue % (std::size(kColours) + 1);
    return index == 0 ? _theme->accent() : QColor(kColours[index - 1]);
}

}  // namespace ostrel
