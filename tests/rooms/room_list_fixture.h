/*
 * Gives the chat list tests a signed-in app that reaches the shared homeserver through a
 * scriptable proxy, and Kim, who creates rooms and invitations on the server itself.
 */
#pragma once

#include <gmock/gmock.h>

#include "core/matrix/active_client.h"
#include "core/prefs/chat_prefs.h"
#include "matrix/rooms/room.h"
#include "support/scripted_server.h"
#include "window/signed_in_app.h"

namespace ostrel::test {

/// The application behind a proxy, and another person to fill its list.
class RoomListFixture : public testing::Test {
protected:
    explicit RoomListFixture(TestApp::Preparation prepare = {})
        : app({.via = proxy.url(), .prepare = std::move(prepare)}) {
        kim.setDisplayName("Kim");
    }

    QString ownRoom(const QString& name) { return app.user.createRoom(Json::object({{"name", name}})); }

    QString invitation(const QString& name) {
        return kim.createRoom(Json::object({{"name", name}, {"invite", QStringList{app.user.id}}}));
    }

    QString sharedRoom(const QString& name) {
        const QString room = invitation(name);
        app.user.join(room);
        return room;
    }

    // Joining does not mark a room as direct for the user; the m.direct account data does. Each
    // call replaces that data, so only the room of the last call stays listed. The room has no
    // name and shows as "Kim".
    QString directChat() {
        const QString room =
            kim.createRoom(Json::object({{"is_direct", true}, {"invite", QStringList{app.user.id}}}));
        app.user.join(room);
        app.user.request("PUT", "v3/user/" + app.user.id + "/account_data/m.direct",
                         Json::object({{kim.id, QStringList{room}}}));
        return room;
    }

    void tag(const QString& room, const QString& tag) {
        app.user.request("PUT", "v3/user/" + app.user.id + "/rooms/" + room + "/tags/" + tag, Json::object());
    }

    // Declared before app, whose initialiser needs its address, and therefore also destroyed after
    // it.
    ScriptedServer proxy{{.upstream = sharedHomeserver()}};
    SignedInApp app;
    const RawUser kim = RawUser::create("kim");
};

}  // namespace ostrel::test
