/*
 * Implements the core's ReportPort, so that callers can ask for a report or the diagnostics
 * section without knowing this feature. The section comes from a function given at construction,
 * called anew each time.
 */
#pragma once

#include "base/task.h"
#include "core/ports/report_port.h"

namespace ostrel {

class FehlerMelden;

/// Bug reports and diagnostics, as earlier features reach them.
class FeedbackPort : public ReportPort {
    Q_OBJECT

public:
    FeedbackPort(FehlerMelden& melden, std::function<View()> diagnose)
        : _melden(melden), _diagnose(std::move(diagnose)) {}

    bool isInstalled() const override { return true; }
    Detached reportProblem() override;
    Detached reportFailedView() override;
    View diagnosticsSection() override { return _diagnose(); }

private:
    // Not owned; it must outlive the port.
    FehlerMelden& _melden;
    std::function<View()> _diagnose;
};

}  // namespace ostrel
