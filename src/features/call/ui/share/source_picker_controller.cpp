/*
 * Lists what can be shared at once and again at each timer tick, and closes the dialog with the
 * chosen source in `_result`. Listings are asynchronous, so each load carries the generation it
 * began under and discards its answer if that has moved on.
 */
#include "features/call/ui/share/source_picker_controller.h"

#include "base/observable.h"
#include "features/call/controller/call_controller.h"

namespace ostrel::call {

SourcePickerController::SourcePickerController(CallController& calls, Clock& clock)
    : _calls(calls), _refresh(clock) {
    load(_generation);
    _refresh.startRepeating(kRefresh, [this] { load(_generation); });
}

void SourcePickerController::setWindows(bool windows) {
    if (!assign(_windows, windows)) return;
    // The selected id belongs to the kind of source being left; once it is cleared, share() does
    // nothing until a new choice.
    _selected.clear();
    _loading = true;
    _sources.setRows({});
    emit changed();
    // A load begun as generation 0 that ends after this finds 1 and stops, so screens cannot
    // appear in the list of windows.
    load(++_generation);
}

void SourcePickerController::select(const QString& id) {
    if (assign(_selected, id)) emit changed();
}

// A list that cannot be had shows as empty; the next listing tries again.
Detached SourcePickerController::load(int generation) {
    QList<CaptureSource> found;
    try {
        found = co_await _calls.captureSources(_windows);
    } catch (const std::exception&) {
        found.clear();
    }
    if (generation != _generation) co_return;
    std::vector<SourceRow> rows;
    for (const CaptureSource& source : found) {
        rows.push_back({.id = source.id,
                        .name = source.name,
                        .thumbnail = {.key = source.id, .bytes = source.thumbnail}});
    }
    _sources.setRows(std::move(rows));
    _loading = false;
    emit changed();
}

void SourcePickerController::share() {
    if (_selected.isEmpty()) return;
    shareNow(_selected);
}

void SourcePickerController::shareNow(const QString& id) {
    _result = ScreenSource{.id = id, .window = _windows};
    close();
}

}  // namespace ostrel::call
