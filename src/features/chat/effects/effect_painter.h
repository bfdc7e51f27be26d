/*
 * Declares the item that paints a timeline's effects. A change of controller, theme or progress
 * schedules a polish, which refreshes the cached effect, particles and glyph; `paint()` and its
 * helpers only read them.
 */
#pragma once

#include <QQuickPaintedItem>

#include "core/theme/theme.h"
#include "features/chat/effects/chat_effect_controller.h"
#include "features/chat/effects/effect_particles.h"

namespace ostrel {

/// Draws the effect that its `controller` played last, at `progress` from 0 to 1.
class EffectPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ostrel::ChatEffectController* controller MEMBER _controller NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::Theme* theme MEMBER _theme NOTIFY changed FINAL)
    Q_PROPERTY(qreal progress MEMBER _progress NOTIFY changed FINAL)

public:
    explicit EffectPainter(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

signals:
    void changed();

protected:
    void updatePolish() override;

private:
    /// `time` is the particle's own, in seconds.
    void paintParticle(QPainter& painter, const EffectParticle& particle, double time) const;
    void paintConfetti(QPainter& painter, const EffectParticle& flake, double time) const;
    void paintSpark(QPainter& painter, const EffectParticle& spark, double time) const;
    void paintGlyph(QPainter& painter, QPointF centre, double size) const;
    // Maps fractions of the item to pixels: in 400 by 600, (0.5, 0.5) is (200, 300). There is no
    // shift, so it also converts offsets.
    QPointF at(double x, double y) const { return {x * width(), y * height()}; }
    QColor colourOf(const EffectParticle& particle) const;

    // Set from QML and not owned; null until then.
    ChatEffectController* _controller = nullptr;
    Theme* _theme = nullptr;
    qreal _progress = 0;

    // The serial for which the particles were built. It starts at 0 like the controller's, so
    // nothing is built before the first play.
    int _serial = 0;
    ChatEffect _effect = ChatEffect::confetti;
    std::vector<EffectParticle> _particles;
    // Filled only for hearts and space invaders; the other effects do not read it.
    QImage _glyph;
};

}  // namespace ostrel
