/*
 * Offers the file dialogs as Qt widgets. All three kinds of choice end in `show`, which opens the
 * dialog without blocking and resumes when it finishes; the two that give a single path go through
 * `pickOne`.
 */
#include "platform/file_dialogs.h"

#include <QFileDialog>

#include "base/async.h"

namespace ostrel {
namespace {

class WidgetFileDialogs final : public FileDialogs {
public:
    Task<QStringList> pickFiles(FileDialogOptions options) override {
        const auto mode = options.allowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile;
        return show(std::move(options), mode);
    }

    Task<std::optional<QString>> pickSavePath(FileDialogOptions options) override {
        return pickOne(std::move(options), QFileDialog::AnyFile);
    }

    Task<std::optional<QString>> pickFolder(FileDialogOptions options) override {
        return pickOne(std::move(options), QFileDialog::Directory);
    }

private:
    Task<std::optional<QString>> pickOne(FileDialogOptions options, QFileDialog::FileMode mode) {
        // An empty list, as from a dismissed dialog, becomes no value.
        const QStringList paths = co_await show(std::move(options), mode);
        co_return paths.isEmpty() ? std::nullopt : std::optional(paths.first());
    }

    Task<QStringList> show(FileDialogOptions options, QFileDialog::FileMode mode) {
        // The dialog lives in the coroutine's frame, so it survives the wait below and is
        // destroyed when the coroutine ends.
        QFileDialog dialog(nullptr, options.title, options.initialPath);
        dialog.setFileMode(mode);
        // Only `pickSavePath` passes `AnyFile`, so the mode alone tells saving from opening.
        dialog.setAcceptMode(mode == QFileDialog::AnyFile ? QFileDialog::AcceptSave
                                                          : QFileDialog::AcceptOpen);
        dialog.setOption(QFileDialog::ShowDirsOnly, mode == QFileDialog::Directory);
        if (!options.extensions.isEmpty()) {
            // "Images" with png and jpg gives "Images (*.png *.jpg)".
            dialog.setNameFilter(options.filterLabel + " (*." + options.extensions.join(u" *.") + u')');
        }
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        const int answer = co_await nextSignal(dialog, &QDialog::finished);
        co_return answer == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    }
};

}  // namespace

const Provider<FileDialogs> fileDialogsProvider([](ProviderScope&) {
    return std::make_unique<WidgetFileDialogs>();
});

}  // namespace ostrel
