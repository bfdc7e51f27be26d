/*
 * Keeps two process-wide handlers for failures that nobody caught and routes exceptions to them.
 * An event failure goes to its own handler first, and on to the top-level one if there is none or
 * it throws. The last resort there is a warning on the console. A cancellation is dropped at
 * either entry.
 */
#include "base/error.h"

#include <utility>

#include <QDebug>

#include "base/event_failure.h"

namespace ostrel {
namespace {

// Built on first use, so that it is ready even for a call made while other globals are still being
// initialised.
UncaughtHandler& uncaughtHandler() {
    static UncaughtHandler handler;
    return handler;
}

UncaughtHandler& eventFailureHandler() {
    static UncaughtHandler handler;
    return handler;
}

// The error must hold an exception, since rethrowing a null pointer is undefined. Rethrowing is
// how the type behind the pointer becomes visible.
bool isCancellation(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

QString errorMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return QString::fromUtf8(exception.what());
    } catch (const Cancelled&) {
        return QStringLiteral("Cancelled");
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

UncaughtHandler setUncaughtHandler(UncaughtHandler handler) {
    // The caller gets the old handler back and can restore it later; an empty one uninstalls the
    // guard.
    return std::exchange(uncaughtHandler(), std::move(handler));
}

void reportUncaught(const std::exception_ptr& error) noexcept {
    if (isCancellation(error)) return;
    try {
        if (uncaughtHandler()) return uncaughtHandler()(error);
    } catch (...) {
        // The guard itself failed; the console is all that is left.
    }
    qWarning().noquote() << "Ostrel: uncaught" << errorMessage(error);
}

UncaughtHandler setEventFailureHandler(UncaughtHandler handler) {
    return std::exchange(eventFailureHandler(), std::move(handler));
}

void reportEventFailure(const std::exception_ptr& error) noexcept {
    if (isCancellation(error)) return;
    try {
        if (eventFailureHandler()) return eventFailureHandler()(error);
    } catch (...) {
        // The guard itself failed; the top-level one may still hear of it.
    }
    // Passes on the original failure, not the one that the handler may have thrown.
    reportUncaught(error);
}

}  // namespace ostrel
