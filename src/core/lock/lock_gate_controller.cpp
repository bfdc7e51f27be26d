/*
 * Ties the lock screen to the lock state. Each change of that state runs one handler, which
 * switches the application-wide event filter, builds or drops the screen and then notifies QML.
 * The controller of the screen is built anew each time, so digits typed earlier do not carry over.
 */
#include "core/lock/lock_gate_controller.h"

#include <QCoreApplication>

#include "core/analyse/nutzer_analyse.h"
#include "core/lock/lock_screen_controller.h"
#include "core/lock/pin_reset.h"
#include "core/view/qml_scope.h"
#include "platform/clipboard.h"
#include "views/core.h"

namespace ostrel {
namespace {

View lockScreen(ProviderScope& scope) {
    auto overlays = std::make_unique<Overlays>(scope.get(clockProvider), scope.get(clipboardProvider),
                                               scope.get(nutzerAnalyseProvider));
    return View(views::core::LockScreen,
                std::make_shared<LockScreenController>(scope.get(lockStateProvider),
                                                       scope.get(pinResetProvider), std::move(overlays)));
}

}  // namespace

const Provider<LockGateController> lockGateProvider([](ProviderScope& scope) {
    // The scope is used again at each locking, so it must outlive the controller.
    return std::make_unique<LockGateController>(scope.get(lockStateProvider),
                                                [&scope] { return lockScreen(scope); });
});

LockGateController::LockGateController(LockStateController& state, std::function<View()> makeScreen) {
    const auto follow = [this, &state, makeScreen = std::move(makeScreen)] {
        // Qt ignores the removal of a filter that is not installed, so the first run may start
        // unlocked.
        state.isLocked() ? qApp->installEventFilter(this) : qApp->removeEventFilter(this);
        _screen = state.isLocked() ? makeScreen() : View();
        emit changed();
    };
    connect(&state, &LockStateController::changed, this, follow);
    // The state may already be locked, and no signal tells of that.
    follow();
}

LockGateController* LockGateController::create(QQmlEngine* engine, QJSEngine*) {
    return singletonFrom(*engine, lockGateProvider);
}

bool LockGateController::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return false;
    event->accept();  // the key goes to the lock screen as a plain key press
    return true;
}

}  // namespace ostrel
