#pragma once

#include <functional>

#include "base/task.h"
#include "features/rooms/model/chat_filter.h"
#include "features/search/search_hit.h"

namespace ostrel {

class LocaleController;
class NewChatPrefsController;
class Overlays;
class Router;
struct RoomListSeams;

namespace matrix {
class Client;
struct Profile;
}  // namespace matrix

/// Shows the profile of somebody without a direct chat. `app/` fills it; until then a sheet offers only a
/// chat.
using UserProfileSheet = std::function<void(const matrix::Profile&)>;
extern const Provider<UserProfileSheet> userProfileSheetProvider;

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
        const RoomListSeams& seams;
        const UserProfileSheet& showUserProfileSheet;
    };

    explicit HitOpener(Services services) : _services(services) {}

    void open(const SearchHit& hit);

private:
    void openChat(const matrix::RoomId& id);
    void openSettings(const QString& id);
    void openPerson(matrix::Profile person);

    Services _services;
};

}  // namespace ostrel
