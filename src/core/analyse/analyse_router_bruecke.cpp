/*
 * Passes the router's current path to the usage log whenever the router changes, except while its
 * location is empty.
 */
#include "core/analyse/analyse_router_bruecke.h"

#include "core/analyse/nutzer_analyse.h"
#include "core/router/router.h"

namespace ostrel {

AnalyseRouterBruecke::AnalyseRouterBruecke(Router& router, NutzerAnalyse& log) {
    connect(&router, &Router::changed, this, [&router, &log] {
        if (!router.location().isEmpty()) log.meldeRoute(router.currentRoutePath());
    });
}

}  // namespace ostrel
