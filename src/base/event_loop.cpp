/*
 * Queues functions on Qt's event loop, wrapped in runGuarded so that no exception reaches Qt.
 */
#include "base/event_loop.h"

#include <utility>

#include <QCoreApplication>

#include "base/error.h"

namespace ostrel {

void post(std::function<void()> function) {
    // Without an application object the function is dropped and never runs.
    if (auto* application = QCoreApplication::instance()) post(*application, std::move(function));
}

void post(QObject& context, std::function<void()> function) {
    QMetaObject::invokeMethod(
        &context, [function = std::move(function)] { runGuarded(function); }, Qt::QueuedConnection);
}

void CoalescedCall::request() {
    if (!std::exchange(_requested, true)) post(*this, [this] { flush(); });
}

void CoalescedCall::flush() {
    // Cleared before the call, so that a request made inside _function is queued anew. A queued
    // flush that follows a manual one finds false and does nothing.
    if (std::exchange(_requested, false)) _function();
}

}  // namespace ostrel
