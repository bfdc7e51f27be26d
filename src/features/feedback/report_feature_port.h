#pragma once

#include "core/ports/report_port.h"

namespace ostrel {

class FehlerMelden;

/// Bug reports and diagnostics, as earlier features reach them.
class ReportFeaturePort final : public ReportPort {
    Q_OBJECT

public:
    explicit ReportFeaturePort(ProviderScope& scope);

    bool isInstalled() const override { return true; }
    Detached reportProblem() override;
    Detached reportFailedView() override;
    View diagnosticsSection() override;

private:
    ProviderScope& _scope;
    FehlerMelden& _melden;
};

}  // namespace ostrel
