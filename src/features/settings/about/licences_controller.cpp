/*
 * Lists the licence files of several folders as one sorted list and shows one of them in a sheet.
 * The id of a row is the path of its file, which is read only when the row is opened.
 */
#include "features/settings/about/licences_controller.h"

#include <QDir>

#include "base/files.h"
#include "core/overlays/overlays.h"
#include "views/settings.h"

namespace ostrel {
namespace {

Task<> showLicence(Overlays& overlays, QString path) {
    // LicenceText splits at two line feeds in a row, which a file with carriage returns between
    // them would not have.
    const QString text = QString::fromUtf8(readFile(path)).remove(u'\r');
    co_await overlays.showOstrelSheet(
        View(views::settings::LicenceSheet, std::make_shared<LicenceText>(text)),
        QFileInfo(path).completeBaseName());
}

}  // namespace

LicencesController::LicencesController(const QStringList& folders, QString version, Overlays& overlays)
    : _version(std::move(version)), _overlays(overlays) {
    std::vector<SettingsRow> works;
    for (const QString& folder : folders) {
        for (const QFileInfo& file : QDir(folder).entryInfoList({"*.txt"}, QDir::Files)) {
            works.push_back({file.filePath(), "article_outlined", file.completeBaseName()});
        }
    }
    // Sorted after all folders are read, so that their files mix. Folding the case puts "alpha"
    // before "Beta".
    std::ranges::sort(works, {}, [](const SettingsRow& work) { return work.title.toCaseFolded(); });
    _works.setRows(std::move(works));
}

Detached LicencesController::show(QString id) {
    co_await _overlays.runWithFeedback(this, showLicence(_overlays, id));
}

}  // namespace ostrel
