#pragma once

#include <QQmlEngine>

#include "core/ai/ai_provider.h"
#include "core/overlays/overlay_controller.h"

namespace ostrel {

/// A row of the model sheet.
struct ModelRow {
    Q_GADGET
    QML_VALUE_TYPE(modelRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString owner MEMBER owner CONSTANT)
    Q_PROPERTY(bool current MEMBER current CONSTANT)

public:
    QString id;
    QString owner;
    bool current = false;

    bool operator==(const ModelRow&) const = default;
};

/// The service's models, filtered by what is typed; closes with the one that is tapped.
class ModelPickerController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QList<ostrel::ModelRow> models READ visibleModels NOTIFY filterChanged)

public:
    ModelPickerController(std::vector<AiModel> models, QString current)
        : _models(std::move(models)), _current(std::move(current)) {}

    /// By id, in the given order; all while the filter is blank.
    QList<ModelRow> visibleModels() const;
    std::optional<QString> chosen() const { return _chosen; }

    Q_INVOKABLE void setFilter(const QString& text);
    Q_INVOKABLE void choose(const QString& id);

signals:
    void filterChanged();

private:
    std::vector<AiModel> _models;
    QString _current;
    QString _filter;
    std::optional<QString> _chosen;
};

}  // namespace ostrel
