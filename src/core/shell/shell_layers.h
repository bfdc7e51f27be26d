#pragma once

#include <map>
#include <memory>
#include <variant>

#include <QObject>

#include "base/provider.h"
#include "core/view/view.h"

namespace ostrel {

/// The places of the layers around every routed page, outermost first. A layer keeps its place whichever
/// feature brings it and whenever it is added. Inside the last lie the pages, whose stack is itself the
/// swipe-forward and the reduce-motion scope (`PageStack.swipeForward`, `PageStack.animated`).
enum class ShellPlace {
    lockGate,
    interactiveAuthentication,
    verification,
    routeReporter,
    callRingWatcher,
    callOverlay,
    historyButtons,
    /// Lies above all the others and the pages, the lock gate included.
    lockedRingPanel,
};

/// The layers of the application's frame, which `app/` fills. One that draws is a view whose QML takes what
/// lies inside it through its default property, as `LockGate` does; the locked-ring panel's is drawn above
/// everything instead. One that draws nothing is an object that lives as long as the frame, such as a
/// listener that opens a dialog wherever the user is. Views must be added before `OstrelApp` is shown.
class ShellLayers : public QObject {
    Q_OBJECT

public:
    /// Throws if the place is taken.
    void add(ShellPlace place, View view);
    void add(ShellPlace place, std::shared_ptr<QObject> object);

    bool has(ShellPlace place) const { return _layers.contains(place); }
    /// Outermost first, without the locked-ring panel.
    QList<View> wrappers() const;
    /// Empty while there is no locked-ring panel.
    View topmost() const;

private:
    void take(ShellPlace place, std::variant<View, std::shared_ptr<QObject>> layer);

    std::map<ShellPlace, std::variant<View, std::shared_ptr<QObject>>> _layers;
};

extern const Provider<ShellLayers> shellLayersProvider;

}  // namespace ostrel
