#include "app/error_guard.h"

#include <QDebug>
#include <QPointer>

#include "base/event_failure.h"
#include "core/analyse/nutzer_analyse.h"
#include "core/matrix/mxc_image.h"

namespace ostrel {

ErrorGuard::ErrorGuard(NutzerAnalyse& log, const QQmlEngine& engine)
    : _previous(setUncaughtHandler({})), _previousEventFailure(setEventFailureHandler({})) {
    setUncaughtHandler([log = QPointer(&log), previous = _previous](const std::exception_ptr& error) {
        if (log) log->meldeFehler(error, "zone");
        qWarning().noquote() << "Ostrel: uncaught" << errorMessage(error);
        if (previous) previous(error);
    });
    // What escaped an event handler is recorded, and its event counts as not handled; the program goes on.
    setEventFailureHandler(
        [log = QPointer(&log), previous = _previousEventFailure](const std::exception_ptr& error) {
            try {
                if (log) log->meldeFehler(error, "plattform");
            } catch (...) {
                // A broken log must not keep the failure from the handler before it.
            }
            if (previous) previous(error);
        });
    connect(&engine, &QQmlEngine::warnings, this, [&log](const QList<QQmlError>& warnings) {
        for (const QQmlError& warning : warnings) {
            if (isUnavailablePicture(warning)) continue;
            const QString place = warning.url().toString() + u':' + QString::number(warning.line());
            log.meldeFehler({warning.description(), "QQmlError"}, "rahmenwerk", {.stack = place});
        }
    });
}

ErrorGuard::~ErrorGuard() {
    setEventFailureHandler(std::move(_previousEventFailure));
    setUncaughtHandler(std::move(_previous));
}

}  // namespace ostrel
