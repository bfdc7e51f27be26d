#include "app/feature_ports.h"

#include "core/matrix/accounts.h"
#include "core/ports/ai_port.h"
#include "core/ports/avatar_viewer_port.h"
#include "core/ports/call_port.h"
#include "core/ports/emoji_picker_port.h"
#include "core/ports/people_port.h"
#include "core/ports/scheduled_messages_port.h"
#include "core/ports/stickers_port.h"
#include "features/ai/ai_assistant.h"
#include "features/call/call_feature_port.h"
#include "features/chat/composer/composer_views.h"
#include "features/chat/scheduling/scheduled_messages.h"
#include "features/connect/connect_views.h"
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

class EmojiSheet final : public EmojiPickerPort {
public:
    explicit EmojiSheet(ProviderScope& scope) : _scope(scope) {}

    bool isInstalled() const override { return true; }
    Task<std::optional<QString>> pickEmoji() override { return showEmojiSheet(_scope); }

private:
    ProviderScope& _scope;
};

class ScheduledMessagesList final : public ScheduledMessagesPort {
public:
    ScheduledMessagesList(ProviderScope& scope, ScheduledMessagesController& scheduled)
        : _scope(scope), _scheduled(scheduled) {
        connect(&scheduled, &ScheduledMessagesController::changed, this, &Port::changed);
    }

    bool isInstalled() const override { return true; }
    int waitingCount() const override { return static_cast<int>(_scheduled.messages().size()); }
    void showAll() override { showAllScheduledMessages(_scope); }

private:
    ProviderScope& _scope;
    ScheduledMessagesController& _scheduled;
};

class AvatarViewer final : public AvatarViewerPort {
public:
    explicit AvatarViewer(ProviderScope& scope) : _scope(scope) {}

    bool isInstalled() const override { return true; }
    Task<> showPersonAvatar(matrix::Profile person) override {
        const QString subject = person.userId.toString();
        return showAvatarViewer(_scope,
                                {.name = shownNameOf(person),
                                 .avatarUrl = person.avatarUrl,
                                 .seed = subject,
                                 .title = PeopleStrings().profilePicture()},
                                subject);
    }

private:
    ProviderScope& _scope;
};

class PeopleProfiles final : public PeoplePort {
public:
    explicit PeopleProfiles(ProviderScope& scope) : _scope(scope) {}

    bool isInstalled() const override { return true; }
    Task<> showProfile(matrix::Profile person) override {
        return showUserProfileSheet(_scope, std::move(person));
    }

private:
    ProviderScope& _scope;
};

class StickerSettings final : public StickersPort {
public:
    explicit StickerSettings(ProviderScope& scope) : _scope(scope) {}

    bool isInstalled() const override { return true; }
    View settingsSection() override { return stickerSettingsSection(_scope); }

private:
    ProviderScope& _scope;
};

}  // namespace

void installFeaturePorts(ProviderScope& scope) {
    installPort(scope, avatarViewerPortProvider, std::make_shared<AvatarViewer>(scope));
    installPort(scope, peoplePortProvider, std::make_shared<PeopleProfiles>(scope));
    installPort(scope, emojiPickerPortProvider, std::make_shared<EmojiSheet>(scope));
    installPort(scope, scheduledMessagesPortProvider,
                std::make_shared<ScheduledMessagesList>(scope, scope.get(scheduledMessagesProvider)));
    installPort(scope, stickersPortProvider, std::make_shared<StickerSettings>(scope));
    installPort(scope, aiPortProvider, std::make_shared<AiAssistant>(scope));
    installPort(scope, callPortProvider, std::make_shared<call::CallFeaturePort>(scope));
    installPort(scope, bridgePortProvider, std::make_shared<ConnectBridgePort>(scope));
    installPort(scope, spacesPortProvider, std::make_shared<SpacesFeaturePort>(scope));
    installPort(scope, roomFilesPortProvider, std::make_shared<RoomFilesFeaturePort>(scope));
    installPort(scope, transcriptionPortProvider, std::make_shared<TranscriptionFeaturePort>(scope));
}

}  // namespace ostrel
