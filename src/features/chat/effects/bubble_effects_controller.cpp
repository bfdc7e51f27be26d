/*
 * Decides how one message bubble arrives, which gestures it answers and whether its message is
 * offered to the timeline's effects. Changed preferences or a changed host lead to a new offer,
 * and another message in the row restarts the arrival and tap state. The shared record of arrivals
 * keeps a message from gliding in twice.
 */
#include "features/chat/effects/bubble_effects_controller.h"

#include <QLineF>

#include "core/prefs/effects_prefs.h"

namespace ostrel {
namespace {

constexpr Duration kJustReceived = 20s;
constexpr Duration kDoubleTapGap = 300ms;
constexpr qreal kDoubleTapReachPx = 100;
constexpr qreal kSwipeThresholdPx = 88;
constexpr qreal kRubberBandPx = 36;

}  // namespace

// An own message depends on its status alone, another's on its age alone. The absolute difference
// also admits a timestamp slightly ahead of the local clock: 5 s either way counts as received, 30
// s does not.
ArrivalStyle arrivalStyleFor(bool isOwn, const QDateTime& now, const QDateTime& sentAt,
                             matrix::SendStatus status) {
    if (isOwn) return status == matrix::SendStatus::sending ? ArrivalStyle::sent : ArrivalStyle::none;
    return std::abs(sentAt.msecsTo(now)) < kJustReceived.count() ? ArrivalStyle::received
                                                                 : ArrivalStyle::none;
}

bool isSecondTap(Duration gap, qreal distance) {
    return gap <= kDoubleTapGap && distance <= kDoubleTapReachPx;
}

void BubbleEffectsController::bind(ProviderScope& scope) {
    _clock = &scope.get(clockProvider);
    _prefs = &scope.get(effectsPrefsProvider);
    connect(_prefs, &EffectsPrefsController::changed, this, &MessagePart::changed);
    connect(_prefs, &EffectsPrefsController::changed, this, &BubbleEffectsController::offer);
    connect(this, &BubbleEffectsController::hostChanged, this, &BubbleEffectsController::offer);
}

void BubbleEffectsController::restart() {
    // A tap on the previous message must not pair with one on the new message.
    _lastTap.reset();
    const ArrivalStyle style =
        arrivalStyleFor(view().isOwn, _clock->now(), view().timestamp, view().event->status);
    // The claim is made only if there is a style, so a message that stands still uses up no place
    // in the record. The signal is emitted in both cases.
    emit arrived(style != ArrivalStyle::none && playedArrivals().claim(view().identity),
                 style == ArrivalStyle::sent);
}

void BubbleEffectsController::offer() {
    // The host's properties are set one by one, so this may run before all are there;
    // `hostChanged` calls it again.
    if (!_effects || !_row || !view().event) return;
    const bool offers = _prefs->prefs().messageEffects && view().kind != BubbleKind::redacted;
    // Comes before the new offer, so that a reused row does not keep its former message pending.
    _effects->withdraw(*_row, offers ? view().identity : QString());
    if (!offers) return;
    _effects->offer(
        {view().identity, view().plainBody, view().event->messageType(), view().timestamp, *_row});
}

// Undecryptable messages are excluded here, but may still be replied to by a swipe.
bool BubbleEffectsController::reactsToDoubleTap() const {
    const bool isReadable = view().kind != BubbleKind::redacted && view().kind != BubbleKind::undecryptable;
    return _prefs->prefs().doubleTapToReact && isReadable && view().event && isOnServer(view());
}

bool BubbleEffectsController::repliesToSwipe() const {
    return _prefs->prefs().swipeToReply && view().kind != BubbleKind::redacted && view().event &&
           isOnServer(view());
}

void BubbleEffectsController::tap(QPointF position) {
    const Duration now = _clock->elapsed();
    // A tap that is too late or too far away becomes the first of a new pair.
    if (!_lastTap || !isSecondTap(now - _lastTap->time, QLineF(_lastTap->position, position).length())) {
        _lastTap = {now, position};
        return;
    }
    // The pair is used up: of taps at 0, 250 and 500 ms the second reacts and the third begins a
    // new pair.
    _lastTap.reset();
    const QString emoji = _prefs->prefs().quickReaction;
    emit _effects->burstRequested(position, emoji);
    const auto isGiven = [&](const ReactionSummary& summary) {
        return summary.key == emoji && summary.isOwn();
    };
    // The burst is shown each time, but the toggle is skipped if the user's reaction is there, as
    // it would remove it.
    if (std::ranges::none_of(view().reactions, isGiven)) _actions->toggleReaction(view(), emoji);
}

qreal BubbleEffectsController::swipeThreshold() const {
    return kSwipeThresholdPx;
}

// Up to 88 px the row follows exactly, and a negative drag gives 0. Beyond that the offset nears
// 88 + 36 = 124 px without passing it: a drag of 124 gives about 110.8. Both branches meet at 88
// with the same slope, so the row does not jump.
qreal BubbleEffectsController::swipeOffset(qreal drag) const {
    if (drag <= kSwipeThresholdPx) return std::max(drag, 0.0);
    return kSwipeThresholdPx + kRubberBandPx * (1 - std::exp((kSwipeThresholdPx - drag) / kRubberBandPx));
}

}  // namespace ostrel
