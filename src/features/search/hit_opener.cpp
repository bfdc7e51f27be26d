/*
 * Leads from a hit to its place in the app, chosen by the hit's section, which also decides
 * whether its id is read as a user, event or settings id. Chats, people with a direct chat and
 * newly started chats all go through `openChat`, so voice channels and spaces are treated alike
 * wherever they come from.
 */
#include "features/search/hit_opener.h"

#include "core/l10n/locale_controller.h"
#include "core/overlays/overlays.h"
#include "core/ports/call_port.h"
#include "core/ports/people_port.h"
#include "core/prefs/new_chat_prefs.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "features/rooms/model/room_facts.h"
#include "features/search/search_strings.h"
#include "features/settings/settings_registry.h"
#include "matrix/account/users.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"

namespace ostrel {

void HitOpener::open(const SearchHit& hit) {
    switch (hit.section) {
        case SearchSection::chats: return openChat(hit.room);
        case SearchSection::people:
            if (hit.room.isEmpty()) {
                openPerson({matrix::UserId(hit.id), hit.title, hit.avatarUrl});
                return;
            }
            return openChat(hit.room);
        case SearchSection::messages:
        case SearchSection::files:
            return _services.router.go(roomEventLocation(hit.room, matrix::EventId(hit.id)));
        case SearchSection::settings: return openSettings(hit.id);
    }
}

void HitOpener::openChat(const matrix::RoomId& id) {
    matrix::Room* room = _services.client.room(id);
    Router& router = _services.router;
    // A voice channel is joined only while calls are installed; otherwise it opens like any other
    // room.
    if (room && isVoiceChannel(*room) && _services.calls.isInstalled())
        return _services.calls.joinVoiceChannel(room->id());
    // A room that the client does not know still goes to its location.
    if (!room || !room->isSpace()) return router.go(roomLocation(id));
    if (router.knows(spaceLocation(id))) return router.go(spaceLocation(id));

    // Without a page of its own, a space is shown as the chats that it holds.
    _services.selectedSpace.set(id);
    // The space and the filter are both set before the navigation, so the list is already narrowed
    // when it is shown.
    _services.filter.set(ChatFilter::spaces);
    router.go(kRoomsLocation);
}

void HitOpener::openSettings(const QString& id) {
    const SettingsEntry& entry = *findSettingsEntry(id);
    // A route takes precedence; an entry without one brings its own `open` action.
    if (!entry.route.isEmpty()) return _services.router.go(entry.route);
    entry.open(_services.router, _services.overlays, _services.locale);
}

// The profile is taken by value because the coroutine goes on after `open` has returned and the
// hit may be gone.
Detached HitOpener::openPerson(matrix::Profile person) {
    using enum matrix::RoomEncryption;
    if (_services.people.isInstalled()) {
        _services.people.showProfile(std::move(person)).detach();
        co_return;
    }

    const SheetAction startChat{"chat", SearchStrings().sendMessage(), person.userId.toString()};
    // Closing the sheet without a choice ends here, before any chat is started.
    if (!co_await _services.overlays.showOstrelSheet({startChat}, person.displayName)) co_return;
    const auto encryption = _services.newChatPrefs.prefs().encryptNewDirectChats ? on : off;
    const auto room = co_await _services.overlays.runWithFeedback(
        this, _services.client.rooms().startDirectChat(person.userId, encryption));
    if (room) openChat(*room);
}

}  // namespace ostrel
