/*
 * Queues the messages that may set off an effect and plays one once its row is visible. An offer
 * filters by age, history and content, then requests a frame; after each frame the queue is
 * checked against the view. Playing stores the effect, raises the serial and signals it. The
 * record of played messages is shared with other timelines, so a claim can fail here.
 */
#include "features/chat/effects/chat_effect_controller.h"

#include <QQuickWindow>

#include "base/clock.h"
#include "base/event_loop.h"
#include "core/media/in_view_watcher.h"
#include "core/view/qml_scope.h"

namespace ostrel {

// QML calls this before it sets the object's properties, so the clock is there for offers made by
// bindings.
void ChatEffectController::classBegin() {
    _clock = &scopeOf(*qmlEngine(this)).get(clockProvider);
}

void ChatEffectController::offer(const Offer& offer) {
    // A bubble offers its message again each time it changes; the message keeps its place in the queue.
    const auto same = std::ranges::find(_pending, offer.id, &PendingEffect::id);
    // Only looks the id up: a claim at this point would use up the effect before the row is seen.
    const bool mayPlay = isFreshForEffect(offer.sentAt, _clock->now()) && !playedEffects().contains(offer.id);
    const auto effect = mayPlay ? chatEffectFor(offer.body, offer.messageType) : std::nullopt;
    if (!effect) {
        // A message that no longer qualifies, for instance after an edit, loses its place.
        if (same != _pending.end()) _pending.erase(same);
        return;
    }
    PendingEffect pending{offer.id, *effect, offer.sentAt, &offer.row};
    same != _pending.end() ? void(*same = std::move(pending)) : _pending.append(std::move(pending));
    // A new row is not in its window yet.
    post(*this, [this] { recheck(); });
}

void ChatEffectController::withdraw(const QQuickItem& row, const QString& keptId) {
    _pending.removeIf(
        [&](const PendingEffect& pending) { return pending.row == &row && pending.id != keptId; });
}

void ChatEffectController::recheck() {
    for (const PendingEffect& pending : std::as_const(_pending)) {
        QQuickWindow* window = pending.row ? pending.row->window() : nullptr;
        if (!window) continue;
        // One connection serves the whole queue, so it is made only if none exists.
        if (!_frames)
            _frames = connect(window, &QQuickWindow::afterAnimating, this, &ChatEffectController::check);
        // Requests a frame, since a still window would not emit `afterAnimating`. One window with
        // a pending row is enough.
        return window->update();
    }
}

void ChatEffectController::check() {
    const QDateTime now = _clock->now();
    std::optional<ChatEffect> chosen;
    // The queue is emptied first, and only rows out of view are put back. Played, stale and
    // destroyed ones thereby drop out.
    for (const PendingEffect& pending : std::exchange(_pending, {})) {
        if (!pending.row || !isFreshForEffect(pending.sentAt, now)) continue;
        if (!isInView(*pending.row)) {
            _pending.append(pending);
        } else if (playedEffects().claim(pending.id)) {
            // If several rows come into view in one frame, all are claimed but only the last one's
            // effect plays.
            chosen = pending.effect;
        }
    }
    // The handle is reset too, so that `recheck()` can connect again.
    if (_pending.isEmpty()) disconnect(std::exchange(_frames, {}));
    if (chosen) play(*chosen);
}

void ChatEffectController::play(ChatEffect effect) {
    _effect = effect;
    // Lets the same effect played twice in a row be told apart.
    ++_serial;
    emit played();
}

}  // namespace ostrel
