/*
 * Keeps at most one layer for each place, either a view to draw or an object that is merely held.
 * Both forms of add check their argument and pass it to take, while wrappers and topmost pick out
 * the views.
 */
#include "core/shell/shell_layers.h"

#include "base/error.h"

namespace ostrel {

void ShellLayers::add(ShellPlace place, View view) {
    if (view.isEmpty()) throw Error("an empty view cannot be a layer");
    take(place, std::move(view));
}

void ShellLayers::add(ShellPlace place, std::shared_ptr<QObject> object) {
    if (!object) throw Error("a layer must be an object");
    take(place, std::move(object));
}

void ShellLayers::take(ShellPlace place, std::variant<View, std::shared_ptr<QObject>> layer) {
    // try_emplace leaves an existing layer as it was, so a failed call changes nothing.
    if (!_layers.try_emplace(place, std::move(layer)).second)
        throw Error(QString("the place %1 of the frame is taken").arg(static_cast<int>(place)));
}

QList<View> ShellLayers::wrappers() const {
    QList<View> views;
    // The map is sorted by the enum's values, so lockGate precedes callOverlay even if it was
    // added later. Objects are passed over.
    for (const auto& [place, layer] : _layers) {
        if (place != ShellPlace::lockedRingPanel && std::holds_alternative<View>(layer))
            views.append(std::get<View>(layer));
    }
    return views;
}

View ShellLayers::topmost() const {
    const auto panel = _layers.find(ShellPlace::lockedRingPanel);
    // Since add refuses empty views, an empty result means that no view holds this place.
    return panel != _layers.end() && std::holds_alternative<View>(panel->second)
               ? std::get<View>(panel->second)
               : View();
}

const Provider<ShellLayers> shellLayersProvider([](ProviderScope&) {
    return std::make_unique<ShellLayers>();
});

}  // namespace ostrel
