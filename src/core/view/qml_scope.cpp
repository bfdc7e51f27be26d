/*
 * Ties a provider scope to a QML engine through a dynamic property, so that code holding only the
 * engine can reach the services.
 */
#include "core/view/qml_scope.h"

#include "core/view/accessible_items.h"

namespace ostrel {
namespace {

constexpr char kScopeProperty[] = "ostrelScope";

}  // namespace

void prepareQmlEngine(QQmlEngine& engine, ProviderScope& scope) {
    installAccessibleItems();
    engine.addImportPath("qrc:/qt/qml");  // the default only from Qt 6.5 on
    engine.setProperty(kScopeProperty, QVariant::fromValue(static_cast<void*>(&scope)));
}

ProviderScope& scopeOf(const QQmlEngine& engine) {
    // The engine must have gone through prepareQmlEngine: without the property the pointer is
    // null. The type read has to stay the void* that was stored.
    return *static_cast<ProviderScope*>(engine.property(kScopeProperty).value<void*>());
}

}  // namespace ostrel
