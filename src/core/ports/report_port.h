#pragma once

#include "base/provider.h"
#include "base/task.h"
#include "core/ports/port.h"
#include "core/view/view.h"

namespace ostrel {

/// What earlier features may ask of bug reports and diagnostics.
class ReportPort : public Port {
    Q_OBJECT

public:
    /// Opens the sheet for a report, with a screenshot of what is shown now.
    virtual Detached reportProblem() { return {}; }
    /// The same, for a screen that could not be built.
    virtual Detached reportFailedView() { return {}; }
    /// The last section of the security page.
    virtual View diagnosticsSection() { return {}; }
};

extern const Provider<ReportPort> reportPortProvider;

}  // namespace ostrel
