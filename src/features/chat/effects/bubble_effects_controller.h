#pragma once

#include "base/clock.h"
#include "features/chat/actions/message_actions.h"
#include "features/chat/base/message_part.h"
#include "features/chat/effects/chat_effect_controller.h"

namespace ostrel {

class EffectsPrefsController;

enum class ArrivalStyle { none, sent, received };

/// An own message glides in as it is sent, another's when it is only moments old.
ArrivalStyle arrivalStyleFor(bool isOwn, const QDateTime& now, const QDateTime& sentAt,
                             matrix::SendStatus status);

bool isSecondTap(Duration gap, qreal distance);

/// Offers the message of a `BubbleEffects` to the timeline's effects, and decides about its motion and
/// gestures.
class BubbleEffectsController : public ostrel::MessagePart {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ostrel::ChatEffectController* effects MEMBER _effects NOTIFY hostChanged FINAL)
    Q_PROPERTY(ostrel::MessageActions* actions MEMBER _actions NOTIFY hostChanged FINAL)
    Q_PROPERTY(QQuickItem* row MEMBER _row NOTIFY hostChanged FINAL)
    Q_PROPERTY(bool reactsToDoubleTap READ reactsToDoubleTap NOTIFY changed FINAL)
    Q_PROPERTY(bool repliesToSwipe READ repliesToSwipe NOTIFY changed FINAL)
    Q_PROPERTY(qreal swipeThreshold READ swipeThreshold CONSTANT FINAL)

public:
    bool reactsToDoubleTap() const;
    bool repliesToSwipe() const;
    qreal swipeThreshold() const;

    /// The second of two quick taps adds the user's quick reaction; it never takes one back.
    Q_INVOKABLE void tap(QPointF position);
    /// How far the row follows a finger that has moved by `drag`: beyond the threshold, as on a rubber band.
    Q_INVOKABLE qreal swipeOffset(qreal drag) const;

signals:
    void hostChanged();
    /// The row shows another message, which is to glide in or to stand still.
    void arrived(bool glides, bool isSent);

private:
    struct Tap {
        Duration time;
        QPointF position;
    };

    void bind(ProviderScope& scope) override;
    void restart() override;
    void refresh() override { offer(); }
    void offer();

    Clock* _clock = nullptr;
    const EffectsPrefsController* _prefs = nullptr;
    ChatEffectController* _effects = nullptr;
    MessageActions* _actions = nullptr;
    QQuickItem* _row = nullptr;
    std::optional<Tap> _lastTap;
};

}  // namespace ostrel
