#pragma once

#include <QUrl>

#include "base/provider.h"

namespace ostrel {

/// Hands addresses and files to the programs that the user has chosen for them. It opens whatever it is
/// given: judging what a stranger sent is the caller's job. Each call tells whether the system took it.
class Launcher {
public:
    enum class SettingsPage { notifications, microphonePrivacy };

    virtual ~Launcher() = default;

    [[nodiscard]] virtual bool openUrl(const QUrl& url) = 0;
    [[nodiscard]] virtual bool openFile(const QString& path) = 0;

    /// Whether the system has settings pages that a program can open; if not, no button should offer them.
    virtual bool hasSettingsPages() const = 0;
    [[nodiscard]] virtual bool openSettingsPage(SettingsPage page) = 0;
};

extern const Provider<Launcher> launcherProvider;

}  // namespace ostrel
