/*
 * Connects the people screens to the services of a scope. The two sheet functions are coroutines
 * that own their controller while the sheet is up, then return the pick or finish the chosen
 * action. The people screen instead hands its controller to the view, and reaches the profile
 * sheet through a callback.
 */
#include "features/people/people_views.h"

#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "core/ports/avatar_viewer_port.h"
#include "core/prefs/new_chat_prefs.h"
#include "core/prefs/room_levels.h"
#include "core/router/router.h"
#include "features/people/people_screen_controller.h"
#include "features/people/people_selection.h"
#include "features/people/people_strings.h"
#include "features/people/user_picker.h"
#include "features/people/user_profile_sheet.h"
#include "views/people.h"

namespace ostrel {

Task<std::optional<matrix::Profile>> showUserPickerSheet(ProviderScope& scope,
                                                         QSet<matrix::UserId> excluded) {
    // Shared with the view and also held here, because the pick is read after the sheet has
    // closed.
    const auto picker = std::make_shared<UserPicker>(activeClient(scope), scope.get(clockProvider), excluded);
    co_await scope.get(overlaysProvider)
        .showOstrelSheet(View(views::people::UserPickerSheet, picker),
                         [](Strings strings) { return PeopleStrings(strings).inviteToRoom(); });
    co_return picker->picked();
}

View peopleScreen(ProviderScope& scope) {
    // The scope is captured by reference and used at a later tap, so it has to outlive the
    // screen's controller.
    const auto showProfile = [&scope](matrix::Profile person) {
        return showUserProfileSheet(scope, std::move(person));
    };
    return View(views::people::PeopleScreen,
                std::make_shared<PeopleScreenController>(PeopleScreenController::Services{
                    .client = activeClient(scope),
                    .clock = scope.get(clockProvider),
                    .overlays = scope.get(overlaysProvider),
                    .router = scope.get(routerProvider),
                    .newChatPrefs = scope.get(newChatPrefsProvider),
                    .selection = scope.get(peopleSelectionProvider),
                    .showProfile = showProfile,
                }));
}

Task<> showUserProfileSheet(ProviderScope& scope, matrix::Profile person) {
    // A local of the coroutine: it stays alive across the wait below, which show needs because it
    // uses its members after the sheet has closed.
    ProfileSheet sheet({.client = activeClient(scope),
                        .levels = scope.get(roomLevelsProvider),
                        .markers = scope.get(levelMarkersProvider),
                        .overlays = scope.get(overlaysProvider),
                        .router = scope.get(routerProvider),
                        .newChatPrefs = scope.get(newChatPrefsProvider),
                        .avatars = scope.get(avatarViewerPortProvider)},
                       std::move(person));
    co_await sheet.show();
}

}  // namespace ostrel
