#pragma once

#include <QObject>
#include <QQmlEngine>

#include "base/error.h"

namespace ostrel {

class NutzerAnalyse;

/// While it exists, every failure that nothing else caught is recorded, and the program goes on; one that a
/// task left is also printed.
class ErrorGuard : public QObject {
public:
    ErrorGuard(NutzerAnalyse& log, const QQmlEngine& engine);
    ~ErrorGuard() override;

private:
    UncaughtHandler _previous;
    UncaughtHandler _previousEventFailure;
};

}  // namespace ostrel
