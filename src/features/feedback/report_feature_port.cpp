/*
 * Serves the report port by handing its calls on: both report calls go to _melden, one of them
 * with fehlergrenze as the reason, and the diagnostics section is built from the scope.
 */
#include "features/feedback/report_feature_port.h"

#include "features/feedback/feedback_views.h"
#include "features/feedback/fehler_melden.h"

namespace ostrel {

ReportFeaturePort::ReportFeaturePort(ProviderScope& scope)
    : _scope(scope), _melden(scope.get(fehlerMeldenProvider)) {}

Detached ReportFeaturePort::reportProblem() {
    co_await _melden.oeffne();
}

Detached ReportFeaturePort::reportFailedView() {
    co_await _melden.oeffne(MeldeAnlass::fehlergrenze);
}

View ReportFeaturePort::diagnosticsSection() {
    return diagnoseEinstellungen(_scope);
}

}  // namespace ostrel
