/*
 * Builds the rooms page and keeps it on the route: follow() replaces the chat when the room
 * changes and passes the match to the views whose controllers are RouteFollowers.
 */
#include "app/rooms_pane.h"

#include "base/observable.h"
#include "features/chat/chat_views.h"
#include "features/rooms/rooms_views.h"
#include "views/app.h"

namespace ostrel {

View roomsPane(ProviderScope& scope) {
    const View list = roomListScreen(scope);
    const auto makeChat = [&scope](const matrix::RoomId& room) { return chatScreen(scope, room); };
    return View(views::app::RoomsPane, std::make_shared<RoomsPaneController>(list, makeChat));
}

RoomsPaneController::RoomsPaneController(View list, ChatFactory makeChat)
    : _list(std::move(list)), _makeChat(std::move(makeChat)) {}

void RoomsPaneController::follow(const RouteMatch& match) {
    const bool otherRoom = assign(_room, matrix::RoomId(match["roomId"]));
    // The same room keeps its chat view; no room gives an empty View.
    if (otherRoom) _chat = hasRoom() ? _makeChat(_room) : View();
    for (const View& view : {_list, _chat}) {
        if (auto* follower = dynamic_cast<RouteFollower*>(view.controller())) follower->follow(match);
    }
    // Comes last, so that a new chat has followed the route before it is announced.
    if (otherRoom) emit chatChanged();
}

}  // namespace ostrel
