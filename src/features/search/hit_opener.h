#pragma once

#include "base/task.h"
#include "features/rooms/model/chat_filter.h"
#include "features/search/search_hit.h"
#include "matrix/forward.h"

namespace ostrel {

class LocaleController;
class NewChatPrefsController;
class CallPort;
class Overlays;
class PeoplePort;
class Router;

/// Takes the user to what a hit stands for.
class HitOpener : public QObject {
public:
    struct Services {
        matrix::Client& client;
        Router& router;
        Overlays& overlays;
        LocaleController& locale;
        NewChatPrefsController& newChatPrefs;
        Observable<ChatFilter>& filter;
        Observable<matrix::RoomId>& selectedSpace;
        CallPort& calls;
        /// Shows the profile of somebody without a direct chat; while it is inert, a sheet offers only a
        /// chat.
        PeoplePort& people;
    };

    explicit HitOpener(Services services) : _services(services) {}

    void open(const SearchHit& hit);

private:
    void openChat(const matrix::RoomId& id);
    void openSettings(const QString& id);
    Detached openPerson(matrix::Profile person);

    Services _services;
};

}  // namespace ostrel
