#include "app/wiring.h"

#include "core/analyse/nutzer_analyse.h"
#include "core/router/router.h"

namespace ostrel {
namespace {

void reportRoutes(ProviderScope& scope, QObject& context) {
    Router& router = scope.get(routerProvider);
    QObject::connect(&router, &Router::changed, &context, [&router, &log = scope.get(nutzerAnalyseProvider)] {
        if (!router.location().isEmpty()) log.meldeRoute(router.currentRoutePath());
    });
}

}  // namespace

void wireFeatures(ProviderScope& scope, QObject& context) {
    reportRoutes(scope, context);
}

}  // namespace ostrel
