/*
 * Filters the window's events and turns back and forward inputs into steps through overlays and
 * pages. inputOf() sorts an event into an Input, eventFilter() consumes it unless it is none, and
 * the step follows if Ostrel is unlocked. An open overlay goes before page history; the back key
 * goes on to the page's BackHandler and then to the exit question.
 */
#include "app/history_navigation_inputs.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include "core/lock/lock_state.h"
#include "core/overlays/overlays.h"
#include "core/router/router.h"

namespace ostrel {
namespace {

constexpr Duration kExitConfirmation = 2s;

enum class Input { none, back, forward, systemBack, swallowed };

// Only a press acts; a release or double-click event of these buttons is swallowed, so it can't
// add a second step.
Input inputOf(const QMouseEvent& event) {
    if (event.button() != Qt::BackButton && event.button() != Qt::ForwardButton) return Input::none;
    // Windows turns a release that nobody accepts into a press of the back key.
    if (event.type() != QEvent::MouseButtonPress) return Input::swallowed;
    return event.button() == Qt::BackButton ? Input::back : Input::forward;
}

Input inputOf(const QKeyEvent& event) {
    // A held key repeats, and without this the repeats would confirm the exit by themselves.
    if (event.key() == Qt::Key_Back) return event.isAutoRepeat() ? Input::swallowed : Input::systemBack;
    // An exact comparison: Alt+Shift+Left is no step back and passes through.
    if (event.modifiers() != Qt::AltModifier) return Input::none;
    return event.key() == Qt::Key_Left    ? Input::back
           : event.key() == Qt::Key_Right ? Input::forward
                                          : Input::none;
}

Input inputOf(const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: return inputOf(static_cast<const QMouseEvent&>(event));
        case QEvent::KeyPress: return inputOf(static_cast<const QKeyEvent&>(event));
        default: return Input::none;
    }
}

}  // namespace

HistoryNavigationInputs::HistoryNavigationInputs(QWindow& window, Router& router, Overlays& overlays,
                                                 LockStateController& lock, Clock& clock)
    : _router(router), _overlays(overlays), _lock(lock), _clock(clock) {
    window.installEventFilter(this);
    // A change of page drops the pending question, so the next press asks again.
    connect(&router, &Router::changed, this, [this] { _exitAskedAt.reset(); });
}

bool HistoryNavigationInputs::eventFilter(QObject*, QEvent* event) {
    const Input input = inputOf(*event);
    if (input == Input::none) return false;
    event->accept();
    if (_lock.isLocked()) return true;
    if (input == Input::back) goBack();
    if (input == Input::forward) goForward();
    if (input == Input::systemBack) pressSystemBack();
    return true;
}

bool HistoryNavigationInputs::goBack() {
    if (_overlays.hasOpen()) {
        _overlays.closeTop();
    } else if (_router.canPop()) {
        _router.pop();
    } else {
        return false;
    }
    return true;
}

void HistoryNavigationInputs::goForward() {
    if (!_overlays.hasOpen()) _router.goForward();
}

void HistoryNavigationInputs::pressSystemBack() {
    if (goBack()) return;
    if (auto* handler = dynamic_cast<BackHandler*>(_router.pages().back().view.controller()))
        return handler->handleBack();

    // exchange() stores this press and gives the one before. Presses at 10 s and 11.5 s emit
    // exitConfirmed(); at 10 s and 13 s the second only asks again, and 13 s is the new start.
    const auto previous = std::exchange(_exitAskedAt, _clock.elapsed());
    if (previous && *_exitAskedAt - *previous <= kExitConfirmation) return emit exitConfirmed();
    _overlays.showInfoSnack("Zurück-Taste erneut drücken zum Beenden");
}

}  // namespace ostrel
