#pragma once

#include <QObject>
#include <QQmlEngine>

#include "base/error.h"

namespace ostrel {

class NutzerAnalyse;

/// While it exists, every failure that nothing else caught is printed and recorded, and the program goes on.
class ErrorGuard : public QObject {
public:
    ErrorGuard(NutzerAnalyse& log, const QQmlEngine& engine);
    ~ErrorGuard() override;

private:
    UncaughtHandler _previous;
};

}  // namespace ostrel
