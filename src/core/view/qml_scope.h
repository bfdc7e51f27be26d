#pragma once

#include <QQmlEngine>

#include "base/provider.h"

namespace ostrel {

/// Readies `engine` for our modules, whose singletons come from `scope`. The scope must outlive the engine.
void prepareQmlEngine(QQmlEngine& engine, ProviderScope& scope);

ProviderScope& scopeOf(const QQmlEngine& engine);

/// The body of a QML singleton's `create`, for a service that every screen may use:
///
///     static Router* create(QQmlEngine* engine, QJSEngine*) { return singletonFrom(*engine, routerProvider);
///     }
///
/// Qt calls `create` only if the type has no default constructor.
template <typename T>
T* singletonFrom(const QQmlEngine& engine, const Provider<T>& provider) {
    T& service = scopeOf(engine).get(provider);
    QQmlEngine::setObjectOwnership(&service, QQmlEngine::CppOwnership);
    return &service;
}

}  // namespace ostrel
