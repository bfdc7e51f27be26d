#pragma once

#include <memory>

#include <QObject>

#include "base/provider.h"

namespace ostrel {

/// What earlier features may ask of a later one. Each port is a small interface with a provider beside it,
/// whose factory makes the inert default: it offers nothing, shows nothing, and says so through
/// `isInstalled`. `app/` overrides the provider with the feature's own implementation once the feature
/// exists, so an earlier feature never names a later one and shows no control while the port is inert.
class Port : public QObject {
    Q_OBJECT

public:
    /// False for the inert default.
    virtual bool isInstalled() const { return false; }

signals:
    /// What the port answers may have changed.
    void changed();
};

/// Makes `port` the provider's service, unless a test has put its own there first. For `app/`, before the
/// first screen is built.
template <typename T, typename Actual>
void installPort(ProviderScope& scope, const Provider<T>& provider, std::shared_ptr<Actual> port) {
    if (!scope.has(provider)) scope.override(provider, std::move(port));
}

}  // namespace ostrel
