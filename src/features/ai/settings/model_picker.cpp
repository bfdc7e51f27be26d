/*
 * Filters the fetched models by id, ignoring case and surrounding white space, and records the one
 * chosen before closing, so that the opener can read it afterwards.
 */
#include "features/ai/settings/model_picker.h"

namespace ostrel {

QList<ModelRow> ModelPickerController::visibleModels() const {
    const QString filter = _filter.trimmed().toLower();
    QList<ModelRow> rows;
    for (const AiModel& model : _models) {
        // Only the id is searched, not the owner: "GPT" finds "my-gpt-model".
        if (filter.isEmpty() || model.id.toLower().contains(filter))
            rows.append({model.id, model.ownedBy.value_or(QString()), model.id == _current});
    }
    return rows;
}

void ModelPickerController::setFilter(const QString& text) {
    if (text == _filter) return;
    _filter = text;
    emit filterChanged();
}

void ModelPickerController::choose(const QString& id) {
    _chosen = id;
    close();
}

}  // namespace ostrel
