#include "app/rooms_pane.h"

#include "base/observable.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

const QString kSidebarCollapsedKey = "ostrel.shell.sidebarCollapsed";

}  // namespace

View roomsPane(ProviderScope& scope) {
    View list;
    const auto makeChat = [](const matrix::RoomId&) { return View(); };
    return View("App/RoomsPane",
                std::make_shared<RoomsPaneController>(scope.get(sharedPreferencesProvider), list, makeChat));
}

RoomsPaneController::RoomsPaneController(PreferenceStore& preferences, View list, ChatFactory makeChat)
    : _preferences(preferences), _list(std::move(list)), _makeChat(std::move(makeChat)) {
    connect(&preferences, &PreferenceStore::changed, this, [this](const QString& key) {
        if (key == kSidebarCollapsedKey) emit sidebarCollapsedChanged();
    });
}

void RoomsPaneController::follow(const RouteMatch& match) {
    const bool otherRoom = assign(_room, matrix::RoomId(match["roomId"]));
    if (otherRoom) _chat = hasRoom() ? _makeChat(_room) : View();
    for (const View& view : {_list, _chat}) {
        if (auto* follower = dynamic_cast<RouteFollower*>(view.controller())) follower->follow(match);
    }
    if (otherRoom) emit chatChanged();
}

bool RoomsPaneController::sidebarCollapsed() const {
    return _preferences.getBool(kSidebarCollapsedKey).value_or(false);
}

void RoomsPaneController::toggleSidebar() {
    _preferences.setBool(kSidebarCollapsedKey, !sidebarCollapsed());
}

}  // namespace ostrel
