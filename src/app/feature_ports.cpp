/*
 * Adapts feature code to the port interfaces of core, so that callers can use a feature while
 * knowing only its port. The small classes here keep the provider scope by reference and pass it
 * on where a feature's view is built or shown. installFeaturePorts() makes one shared object per
 * port and hands it to installPort() with the matching provider. The objects do not own the scope,
 * so they must not be used after it is gone.
 */
#include "app/feature_ports.h"

#include "core/matrix/accounts.h"
#include "core/ports/ai_port.h"
#include "core/ports/avatar_viewer_port.h"
#include "core/ports/call_port.h"
#include "core/ports/emoji_picker_port.h"
#include "core/ports/people_port.h"
#include "core/ports/report_port.h"
#include "core/ports/scheduled_messages_port.h"
#include "core/ports/stickers_port.h"
#include "features/ai/ai_feature_port.h"
#include "features/call/call_feature_port.h"
#include "features/call/remote_control/remote_control_providers.h"
#include "features/chat/composer/composer_views.h"
#include "features/chat/scheduling/scheduled_messages.h"
#include "features/connect/connect_views.h"
#include "features/feedback/report_feature_port.h"
#include "features/people/people_strings.h"
#include "features/people/people_views.h"
#include "features/people/user_profile_sheet.h"
#include "features/room_details/files/files_views.h"
#include "features/room_details/room_details_views.h"
#include "features/spaces/spaces_views.h"
#include "features/stickers/stickers_views.h"
#include "features/transcription/transcription_feature_port.h"

namespace ostrel {
namespace {

class EmojiPickerFeaturePort final : public EmojiPickerPort {
public:
    explicit EmojiPickerFeaturePort(ProviderScope& scope) : _scope(scope) {}

    bool isInstalled() const override { return true; }
    Task<std::optional<QString>> pickEmoji() override { return showEmojiSheet(_scope); }

private:
    ProviderScope& _scope;
};

class ScheduledMessagesFeaturePort final : public ScheduledMessagesPort {
public:
    ScheduledMessagesFeaturePort(ProviderScope& scope, ScheduledMessagesController& scheduled)
        : _scope(scope), _scheduled(scheduled) {
        // Passes the controller's signal on as the port's own, so that whoever shows
        // waitingCount() learns when to read it again. With the port as context, the connection
        // ends when the port is destroyed.
        connect(&scheduled, &ScheduledMessagesController::changed, this, &Port::changed);
    }

    bool isInstalled() const override { return true; }
    // Read from the controller at each call and not kept, so it can't fall behind the list; an
    // empty list gives 0.
    int waitingCount() const override { return static_cast<int>(_scheduled.messages().size()); }
    // Awaits the view in a coroutine of its own and hands the caller no Task, unlike pickEmoji().
    Detached showAll() override { co_await showAllScheduledMessages(_scope); }

private:
    ProviderScope& _scope;
    ScheduledMessagesController& _scheduled;
};

class AvatarViewerFeaturePort final : public AvatarViewerPort {
public:
    explicit AvatarViewerFeaturePort(ProviderScope& scope) : _scope(scope) {}

    bool isInstalled() const override { return true; }
    Task<> showPersonAvatar(matrix::Profile person) override {
        // The user id serves twice, as the seed and as the viewer's last argument, so it is turned
        // into text once.
        const QString subject = person.userId.toString();
        // The title goes in as a function, so its text is made from the Strings that it is called
        // with and not fixed here.
        return showAvatarViewer(
            _scope,
            {.name = shownNameOf(person),
             .avatarUrl = person.avatarUrl,
             .seed = subject,
             .title = [](Strings strings) { return PeopleStrings(strings).profilePicture(); }},
            subject);
    }

private:
    ProviderScope& _scope;
};

class PeopleFeaturePort final : public PeoplePort {
public:
    explicit PeopleFeaturePort(ProviderScope& scope) : _scope(scope) {}

    bool isInstalled() const override { return true; }
    Task<> showProfile(matrix::Profile person) override {
        return showUserProfileSheet(_scope, std::move(person));
    }

private:
    ProviderScope& _scope;
};

class StickersFeaturePort final : public StickersPort {
public:
    explicit StickersFeaturePort(ProviderScope& scope) : _scope(scope) {}

    bool isInstalled() const override { return true; }
    View settingsSection() override { return stickerSettingsSection(_scope); }

private:
    ProviderScope& _scope;
};

}  // namespace

void installFeaturePorts(ProviderScope& scope) {
    installPort(scope, avatarViewerPortProvider, std::make_shared<AvatarViewerFeaturePort>(scope));
    installPort(scope, peoplePortProvider, std::make_shared<PeopleFeaturePort>(scope));
    installPort(scope, emojiPickerPortProvider, std::make_shared<EmojiPickerFeaturePort>(scope));
    // This port has a second dependency: the controller is fetched now because the constructor
    // connects to its signal, and it must outlive the port, which keeps a reference.
    installPort(scope, scheduledMessagesPortProvider,
                std::make_shared<ScheduledMessagesFeaturePort>(scope, scope.get(scheduledMessagesProvider)));
    installPort(scope, stickersPortProvider, std::make_shared<StickersFeaturePort>(scope));
    // From here on the classes come from the headers of their features, and each is built from the
    // scope alone.
    installPort(scope, aiPortProvider, std::make_shared<AiFeaturePort>(scope));
    installPort(scope, callPortProvider, std::make_shared<call::CallFeaturePort>(scope));
    installPort(scope, bridgePortProvider, std::make_shared<BridgeFeaturePort>(scope));
    installPort(scope, spacesPortProvider, std::make_shared<SpacesFeaturePort>(scope));
    installPort(scope, roomFilesPortProvider, std::make_shared<RoomFilesFeaturePort>(scope));
    installPort(scope, transcriptionPortProvider, std::make_shared<TranscriptionFeaturePort>(scope));
    installPort(scope, reportPortProvider, std::make_shared<ReportFeaturePort>(scope));
    // Not a port, but installed like one: until then no view offers remote control.
    call::installRemoteControl(scope);
}

}  // namespace ostrel
