/*
 * Opens links, files and settings pages, all by way of `openUrl`, whose result tells the caller
 * whether it worked. A file path is first turned into a file URL.
 */
#include "platform/launcher.h"

#include <QDesktopServices>

namespace ostrel {
namespace {

class ShellLauncher final : public Launcher {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    bool openFile(const QString& path) override { return openUrl(QUrl::fromLocalFile(path)); }

    bool hasSettingsPages() const override { return true; }

    bool openSettingsPage(SettingsPage page) override {
        switch (page) {
            // Windows opens `ms-settings:` addresses in its Settings app, so no separate call is
            // needed.
            case SettingsPage::notifications: return openUrl(QUrl("ms-settings:notifications"));
            case SettingsPage::microphonePrivacy: return openUrl(QUrl("ms-settings:privacy-microphone"));
        }
        return false;
    }
};

}  // namespace

const Provider<Launcher> launcherProvider([](ProviderScope&) { return std::make_unique<ShellLauncher>(); });

}  // namespace ostrel
