#include "platform/launcher.h"

#include <QDesktopServices>

namespace ostrel {
namespace {

class DesktopLauncher final : public Launcher {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    bool openFile(const QString& path) override { return openUrl(QUrl::fromLocalFile(path)); }

    // Linux desktops share no way to name a settings page.
    bool hasSettingsPages() const override { return false; }
    bool openSettingsPage(SettingsPage) override { return false; }
};

}  // namespace

const Provider<Launcher> launcherProvider([](ProviderScope&) { return std::make_unique<DesktopLauncher>(); });

}  // namespace ostrel
