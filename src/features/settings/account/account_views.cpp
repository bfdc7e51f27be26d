#include "features/settings/account/account_views.h"

#include "base/clock.h"
#include "base/deployment.h"
#include "core/jobs/jobs.h"
#include "core/matrix/accounts.h"
#include "core/matrix/active_client.h"
#include "core/matrix/own_profile.h"
#include "core/overlays/overlays.h"
#include "core/ports/bridge_port.h"
#include "core/ports/room_files_port.h"
#include "core/prefs/chat_prefs.h"
#include "features/settings/account/account_controller.h"
#include "features/settings/account/own_password.h"
#include "features/settings/data/account_state.h"
#include "features/settings/security/reauth/reauth.h"
#include "platform/clipboard.h"
#include "platform/file_dialogs.h"
#include "platform/launcher.h"
#include "platform/standard_folders.h"
#include "views/settings.h"

namespace ostrel {

View accountScreen(ProviderScope& scope) {
    matrix::Client& client = activeClient(scope);
    const QString user = client.userId().toString();
    const auto generatedPassword = user.isEmpty() ? nullptr : scope.hold(hasGeneratedPasswordProvider, user);
    AccountController::Services services{.client = client,
                                         .accounts = scope.get(accountsProvider),
                                         .profile = scope.get(ownProfileProvider),
                                         .presence = scope.hold(ownPresenceProvider, &client),
                                         .overlays = scope.get(overlaysProvider),
                                         .files = scope.get(fileDialogsProvider),
                                         .launcher = scope.get(launcherProvider),
                                         .jobs = scope.get(jobsProvider),
                                         .reauth = scope.get(reauthProvider),
                                         .passwords = scope.get(ownPasswordsProvider),
                                         .generatedPassword = generatedPassword,
                                         .clipboard = scope.get(clipboardProvider),
                                         .bridges = scope.get(bridgePortProvider),
                                         .exportFormats = scope.get(roomFilesPortProvider),
                                         .chatPrefs = scope.get(chatPrefsProvider),
                                         .folders = scope.get(standardFoldersProvider),
                                         .clock = scope.get(clockProvider),
                                         .operatorServer = deployment::operatorHomeserver,
                                         .dataProtectionEmail = deployment::dataProtectionEmail};
    return View(views::settings::AccountScreen, std::make_shared<AccountController>(std::move(services)));
}

}  // namespace ostrel
