#pragma once

#include <QQmlEngine>

#include "core/export/chat_export.h"
#include "core/overlays/overlay_controller.h"

namespace ostrel {

/// The controller of `views::room_details::ExportFormatPicker`, which asks what formats an export writes: one
/// box a format, HTML and JSON ticked at first. The choice is only there once Export was pressed.
class ExportFormatChoice : public OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QStringList labels READ labels CONSTANT FINAL)
    Q_PROPERTY(QList<bool> ticked READ ticked NOTIFY changed FINAL)
    Q_PROPERTY(bool canExport READ canExport NOTIFY changed FINAL)

public:
    QStringList labels() const;
    QList<bool> ticked() const;
    bool canExport() const { return !_formats.isEmpty(); }

    Q_INVOKABLE void toggle(int index);
    Q_INVOKABLE void confirm();

    /// Absent unless Export was pressed; in the order in which the files are written.
    const std::optional<QList<ExportFormat>>& choice() const { return _choice; }

signals:
    void changed();

private:
    QList<ExportFormat> _formats{ExportFormat::html, ExportFormat::json};
    std::optional<QList<ExportFormat>> _choice;
};

}  // namespace ostrel
