/*
 * Shows native file dialogs as awaitable tasks. The three pickers differ only in the mode they
 * pass to `show`, which translates the options, opens the dialog over the main window and waits
 * for its accept or reject signal. Cancelling is no error: it gives an empty list, or null where
 * one path is expected.
 */
#include "platform/file_dialogs.h"

#include <private/qguiapplication_p.h>

#include <QFileInfo>
#include <qpa/qplatformdialoghelper.h>
#include <qpa/qplatformtheme.h>

#include "platform/main_window.h"

namespace ostrel {
namespace {

using Mode = QFileDialogOptions::FileMode;

QSharedPointer<QFileDialogOptions> nativeOptions(const FileDialogOptions& options, Mode mode) {
    auto native = QFileDialogOptions::create();
    native->setWindowTitle(options.title);
    native->setFileMode(mode);
    if (!options.extensions.isEmpty()) {
        // Label "Images" with extensions png and jpg becomes "Images (*.png *.jpg)". The text
        // before the join supplies the first "*.", the separator the others.
        native->setNameFilters({options.filterLabel + " (*." + options.extensions.join(u" *.") + u')'});
    }
    // `AnyFile` is used only by `pickSavePath`, so the mode alone tells saving from opening.
    if (mode == Mode::AnyFile) native->setAcceptMode(QFileDialogOptions::AcceptSave);
    if (options.initialPath.isEmpty()) return native;

    const QFileInfo initial(options.initialPath);
    // When saving, a path that is not an existing folder is split: "C:/docs/a.txt" opens "C:/docs"
    // with "a.txt" filled in and "txt" as default suffix. Otherwise the whole path is taken as the
    // folder to start in.
    if (mode == Mode::AnyFile && !initial.isDir()) {
        native->setInitialDirectory(QUrl::fromLocalFile(initial.path()));
        native->setInitiallySelectedFiles({QUrl::fromLocalFile(initial.fileName())});
        native->setDefaultSuffix(initial.suffix());  // Explorer hides extensions, so users type none
    } else {
        native->setInitialDirectory(QUrl::fromLocalFile(initial.filePath()));
    }
    return native;
}

/// Explorer's dialogs, through the helper that `QFileDialog` would use: it runs them on a thread of their
/// own.
class ShellFileDialogs final : public FileDialogs {
public:
    explicit ShellFileDialogs(MainWindow& window) : _window(window) {}

    Task<QStringList> pickFiles(FileDialogOptions options) override {
        const Mode mode = options.allowMultiple ? Mode::ExistingFiles : Mode::ExistingFile;
        return show(std::move(options), mode);
    }

    Task<std::optional<QString>> pickSavePath(FileDialogOptions options) override {
        return pickOne(std::move(options), Mode::AnyFile);
    }

    Task<std::optional<QString>> pickFolder(FileDialogOptions options) override {
        return pickOne(std::move(options), Mode::Directory);
    }

private:
    Task<std::optional<QString>> pickOne(FileDialogOptions options, Mode mode) {
        const QStringList paths = co_await show(std::move(options), mode);
        co_return paths.isEmpty() ? std::nullopt : std::optional(paths.first());
    }

    Task<QStringList> show(FileDialogOptions options, Mode mode) {
        auto* dialog = static_cast<QPlatformFileDialogHelper*>(
            QGuiApplicationPrivate::platformTheme()->createPlatformDialogHelper(QPlatformTheme::FileDialog));
        dialog->setParent(this);  // so that one left open is closed at shutdown
        // Covers both the throw below and the normal end. The coroutine's frame keeps this alive
        // while the dialog is open.
        const Finally dispose(dialog, [dialog] { delete dialog; });
        dialog->setOptions(nativeOptions(options, mode));

        // Both handlers hold a copy of this completer and must complete the same task. They are
        // connected before `show`, so that no answer can be missed.
        const Completer<bool> accepted;
        connect(dialog, &QPlatformDialogHelper::accept, this, [accepted] { accepted.complete(true); });
        connect(dialog, &QPlatformDialogHelper::reject, this, [accepted] { accepted.complete(false); });
        if (!dialog->show(Qt::Dialog, Qt::WindowModal, _window.view()))
            throw Error("Could not open a file dialog");

        QStringList paths;
        if (co_await accepted.task()) {
            // Read while the helper still exists; `dispose` deletes it when the coroutine ends.
            for (const QUrl& url : dialog->selectedFiles()) paths.append(url.toLocalFile());
        }
        co_return paths;
    }

    MainWindow& _window;
};

}  // namespace

const Provider<FileDialogs> fileDialogsProvider([](ProviderScope& scope) {
    return std::make_unique<ShellFileDialogs>(scope.get(mainWindowProvider));
});

}  // namespace ostrel
