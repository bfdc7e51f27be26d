#pragma once

#include <QObject>

namespace ostrel {

class NutzerAnalyse;
class Router;

/// Records each page that the user comes to in the usage log.
class RouteReporter : public QObject {
public:
    RouteReporter(Router& router, NutzerAnalyse& log);
};

}  // namespace ostrel
