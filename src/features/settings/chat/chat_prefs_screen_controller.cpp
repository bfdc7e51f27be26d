#include "features/settings/chat/chat_prefs_screen_controller.h"

#include <QDir>

#include "core/overlays/overlays.h"
#include "core/ports/call_port.h"
#include "core/ports/stickers_port.h"
#include "features/settings/chat/chat_prefs_strings.h"
#include "platform/file_dialogs.h"

namespace ostrel {

ChatPrefsScreenController::ChatPrefsScreenController(Services services, QString defaultFolder)
    : _services(services),
      _defaultFolder(std::move(defaultFolder)),
      _stickerSection(services.stickers.settingsSection()),
      _callSection(services.calls.settingsSection()) {
    connect(&services.stickers, &Port::changed, this, &ChatPrefsScreenController::refreshSections);
    connect(&services.calls, &Port::changed, this, &ChatPrefsScreenController::refreshSections);
    connect(&services.prefs, &ChatPrefsController::changed, this,
            &ChatPrefsScreenController::downloadFolderChanged);
    Strings::installed().watch(this, [this](Strings) { emit downloadFolderChanged(); });
}

void ChatPrefsScreenController::refreshSections() {
    _stickerSection = _services.stickers.settingsSection();
    _callSection = _services.calls.settingsSection();
    emit sectionsChanged();
}

QString ChatPrefsScreenController::downloadFolder() const {
    if (const auto& own = _services.prefs.prefs().downloadFolder) return QDir::toNativeSeparators(*own);
    if (_defaultFolder.isEmpty()) return ChatPrefsStrings().systemDefault();
    return ChatPrefsStrings().defaultFolder(QDir::toNativeSeparators(_defaultFolder));
}

void ChatPrefsScreenController::pickFolder() {
    _services.overlays.runWithFeedback(this, pickAndStoreFolder()).detach();
}

Task<> ChatPrefsScreenController::pickAndStoreFolder() {
    const auto folder = co_await _services.dialogs.pickFolder({
        .title = ChatPrefsStrings().chooseFolder(),
        .initialPath = _services.prefs.prefs().downloadFolder.value_or(_defaultFolder),
    });
    if (!folder) co_return;
    _services.prefs.setDownloadFolder(folder);
}

}  // namespace ostrel
