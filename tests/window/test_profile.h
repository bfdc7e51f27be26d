/*
 * Gives a test its own folders and fake system services, and puts them in the place of the real
 * ones in a provider scope. The launcher and the file dialogs answer from plain fields, which a
 * test may change at any time, and note what they are asked to open or save. As the scope gets the
 * same shared objects that the profile holds, a test reads these notes straight from the profile,
 * and they last from one application to the next.
 */
#pragma once

#include <QTemporaryDir>

#include "platform/file_dialogs.h"
#include "platform/launcher.h"
#include "platform/standard_folders.h"
#include "support/fake_notifications.h"

namespace ostrel::test {

/// Notes what would have been opened.
struct FakeLauncher final : Launcher {
    // The comma operator notes the request first and then returns `accepts`, so refused requests
    // are recorded too.
    bool openUrl(const QUrl& url) override { return urls.append(url), accepts; }
    bool openFile(const QString& path) override { return files.append(path), accepts; }
    bool hasSettingsPages() const override { return true; }
    bool openSettingsPage(SettingsPage page) override { return settingsPages.append(page), accepts; }

    bool accepts = true;
    QList<QUrl> urls;
    QStringList files;
    QList<SettingsPage> settingsPages;
};

/// Answers every dialog with `answer`; empty stands for a dismissed one.
struct FakeFileDialogs final : FileDialogs {
    Task<QStringList> pickFiles(FileDialogOptions) override { co_return answer; }
    Task<std::optional<QString>> pickSavePath(FileDialogOptions options) override {
        // Noted here and not in pickFolder(), so a plain folder prompt leaves no trace.
        savePrompts.append(options);
        return pickFolder(options);
    }
    Task<std::optional<QString>> pickFolder(FileDialogOptions) override {
        co_return answer.isEmpty() ? std::nullopt : std::optional(answer.first());
    }

    QStringList answer;
    QList<FileDialogOptions> savePrompts;
};

/// A user's machine for the length of a test: its folders, and stand-ins for what would open other windows.
struct TestProfile {
    void installInto(ProviderScope& scope) const {
        // The folders go in as a copy: a change to `folders` counts only from the next
        // installInto().
        scope.override(standardFoldersProvider, std::make_shared<StandardFolders>(folders));
        scope.override(launcherProvider, launcher);
        scope.override(fileDialogsProvider, fileDialogs);
        scope.override(notificationBackendProvider, realNotifications ? realNotifications : notifications);
    }

    // Declared before `folders`, whose initialisers ask it for their paths.
    QTemporaryDir root;
    StandardFolders folders = {.applicationSupport = root.filePath("data/ostrel"),
                               .cache = root.filePath("cache"),
                               .temporary = root.filePath("tmp"),
                               .documents = root.filePath("documents"),
                               .downloads = root.filePath("downloads")};
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    std::shared_ptr<FakeFileDialogs> fileDialogs = std::make_shared<FakeFileDialogs>();
    std::shared_ptr<FakeNotifications> notifications = std::make_shared<FakeNotifications>();
    /// Takes the place of `notifications` when set.
    std::shared_ptr<NotificationBackend> realNotifications;
};

}  // namespace ostrel::test
