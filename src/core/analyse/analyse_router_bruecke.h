#pragma once

#include <QObject>

namespace ostrel {

class NutzerAnalyse;
class Router;

/// Records each page that the user comes to in the usage log.
class AnalyseRouterBruecke : public QObject {
public:
    AnalyseRouterBruecke(Router& router, NutzerAnalyse& log);
};

}  // namespace ostrel
