/*
 * Keeps the ticked export formats in a list that `toggle` changes, and gives them out as a choice
 * only once `confirm` finds at least one.
 */
#include "features/room_details/files/export_format_choice.h"

namespace ostrel {

// Matched to `kExportFormats` by position, as `ticked` and `toggle` are.
QStringList ExportFormatChoice::labels() const {
    return {QStringLiteral("HTML"), QStringLiteral("JSON"), QStringLiteral("Markdown"),
            QStringLiteral("CSV")};
}

QList<bool> ExportFormatChoice::ticked() const {
    QList<bool> ticked;
    for (ExportFormat format : kExportFormats) ticked.append(_formats.contains(format));
    return ticked;
}

void ExportFormatChoice::toggle(int index) {
    if (index < 0 || index >= std::ssize(kExportFormats)) return;
    const ExportFormat format = kExportFormats[index];
    if (!_formats.removeOne(format)) _formats.append(format);
    emit changed();
}

void ExportFormatChoice::confirm() {
    if (_formats.isEmpty()) return;
    QList<ExportFormat> ordered;
    // Unticking and ticking HTML again puts it behind JSON in `_formats`, so the order is taken
    // from `kExportFormats`.
    for (ExportFormat format : kExportFormats) {
        if (_formats.contains(format)) ordered.append(format);
    }
    _choice = ordered;
    close();
}

}  // namespace ostrel
