/*
 * Keeps the overlays that lie over the pages, and the one snack. Opening gives an overlay a rising
 * serial, stores a completer under it in `_open` and appends a row to `_entries` for the host.
 * Closing completes the task that the opener awaits, but leaves the row, marked as not open, until
 * the host calls `release`. The variants that yield a result share a controller with the view and
 * read it once that task has finished. A snack has its own completer, which the timer, the action
 * or the next snack completes.
 */
#include "core/overlays/overlays.h"

#include "base/observable.h"
#include "core/analyse/nutzer_analyse.h"
#include "core/l10n/common_strings.h"
#include "core/utils/describe_error.h"
#include "core/view/qml_scope.h"
#include "platform/clipboard.h"
#include "views/core.h"

namespace ostrel {

const Provider<Overlays> overlaysProvider([](ProviderScope& scope) {
    return std::make_unique<Overlays>(scope.get(clockProvider), scope.get(clipboardProvider),
                                      scope.get(nutzerAnalyseProvider));
});

Overlays::Overlays(Clock& clock, Clipboard& clipboard, NutzerAnalyse& analyse)
    : _clipboard(clipboard), _analyse(analyse), _snackTimer(clock) {}

Overlays* Overlays::create(QQmlEngine* engine, QJSEngine*) {
    return singletonFrom(*engine, overlaysProvider);
}

Task<> Overlays::showOstrelSheet(View content, QString title) {
    return open({.kind = OverlayEntry::Kind::sheet, .view = std::move(content), .title = std::move(title)});
}

Task<> Overlays::showOstrelSheet(View content, std::function<QString(Strings)> title) {
    Task<> closed = open(
        {.kind = OverlayEntry::Kind::sheet, .view = std::move(content), .title = title(Strings::current())});
    // Read before the wait, during which other overlays may raise `_lastSerial`.
    const int serial = _lastSerial;
    const QMetaObject::Connection retitling =
        connect(&Strings::installed(), &ObservableBase::changed, this, [this, serial, title] {
            // Looked up by serial each time, because the row moves when one before it is removed,
            // and it may itself be gone.
            const int position = _entries.indexOf(serial);
            if (position < 0) return;
            OverlayEntry entry = _entries.rows()[position];
            entry.title = title(Strings::current());
            _entries.setRow(position, std::move(entry));
        });
    co_await std::move(closed);
    // The connection's context is `this`, not the sheet, so without this line the lambda would run
    // at each language change for as long as `Overlays` exists.
    disconnect(retitling);
}

Task<std::optional<int>> Overlays::showOstrelSheet(QList<SheetAction> actions, QString title) {
    const auto controller = std::make_shared<ActionSheetController>(actions);
    co_await showOstrelSheet(View(views::core::ActionSheet, controller), title);
    // The local pointer keeps the controller alive past the view. The result is empty if the sheet
    // closed without a pick.
    co_return controller->picked();
}

Task<std::optional<int>> Overlays::showOstrelSheet(std::function<QList<SheetAction>(Strings)> actions,
                                                   std::function<QString(Strings)> title) {
    const auto controller = std::make_shared<ActionSheetController>(std::move(actions));
    co_await showOstrelSheet(View(views::core::ActionSheet, controller), std::move(title));
    co_return controller->picked();
}

Task<std::optional<int>> Overlays::showMenu(QList<SheetAction> actions, QPointF position) {
    const auto controller = std::make_shared<ActionSheetController>(actions);
    co_await showMenu(View(views::core::ActionMenu, controller), position);
    co_return controller->picked();
}

Task<> Overlays::showMenu(View content, QPointF position) {
    return open({.kind = OverlayEntry::Kind::menu, .view = std::move(content), .position = position});
}

Task<> Overlays::showDialog(View dialog) {
    return open({.kind = OverlayEntry::Kind::dialog, .view = std::move(dialog)});
}

Task<> Overlays::showFullWindow(View view) {
    return open({.kind = OverlayEntry::Kind::fullWindow, .view = std::move(view)});
}

Task<bool> Overlays::showConfirmDialog(ConfirmOptions options) {
    const auto controller = std::make_shared<ConfirmController>(std::move(options));
    co_await showDialog(View(views::core::ConfirmDialog, controller));
    // False for every way of closing other than `confirm`.
    co_return controller->isConfirmed();
}

Task<bool> Overlays::showConfirmDialog(std::function<ConfirmOptions(Strings)> options) {
    const auto controller = std::make_shared<ConfirmController>(std::move(options));
    co_await showDialog(View(views::core::ConfirmDialog, controller));
    co_return controller->isConfirmed();
}

Task<std::optional<QString>> Overlays::showTextPromptDialog(
    std::function<TextPromptOptions(Strings)> options) {
    const auto controller = std::make_shared<TextPromptController>(std::move(options));
    co_await showDialog(View(views::core::TextPromptDialog, controller));
    co_return controller->answer();
}

Task<std::optional<QString>> Overlays::showTextPromptDialog(TextPromptOptions options) {
    const auto controller = std::make_shared<TextPromptController>(std::move(options));
    co_await showDialog(View(views::core::TextPromptDialog, controller));
    co_return controller->answer();
}

void Overlays::closeTop() {
    if (!hasOpen()) return;
    // An open serial always has a row, since `release` leaves open entries alone.
    const View& view = _entries.rows()[_entries.indexOf(topSerial())].view;
    const auto* controller = qobject_cast<const OverlayController*>(view.controller());
    // A view without an `OverlayController` cannot object, so it is closed.
    if (!controller || controller->isDismissible()) close(topSerial());
}

void Overlays::closeAll() {
    while (hasOpen()) close(topSerial());
    // Removes the rows at once instead of waiting for the host. A `release` that arrives later for
    // one of them finds no row and does nothing.
    _entries.setRows({});
}

bool Overlays::hasOpenSheet() const {
    // Rows that are on their way out are still in the list, so the kind alone is not enough.
    return std::ranges::any_of(_entries.rows(),
                               [](const OverlayEntry& entry) { return entry.isOpen && entry.isSheet(); });
}

void Overlays::keepSnackClearOf(QQuickItem* item) {
    // An item is registered once however often this is called, so a single release removes it.
    if (!item || _snackClearances.contains(item)) return;
    _snackClearances.append(item);
    emit snackClearancesChanged();
}

void Overlays::releaseSnackClearance(QQuickItem* item) {
    // Also drops entries whose item has been destroyed, which the `QPointer` shows as null.
    if (_snackClearances.removeIf(
            [item](const QPointer<QQuickItem>& kept) { return !kept || kept == item; }) > 0)
        emit snackClearancesChanged();
}

QList<QQuickItem*> Overlays::snackClearances() const {
    QList<QQuickItem*> items;
    // Destroyed items stay in the list as null pointers until the next release, so they are left
    // out here.
    for (const QPointer<QQuickItem>& item : _snackClearances)
        if (item) items.append(item);
    return items;
}

int Overlays::topSerial() const {
    // The map is ordered by serial, so its last key is the newest open overlay. Serials start at
    // 1, which leaves 0 to mean that none is open.
    return _open.empty() ? 0 : _open.rbegin()->first;
}

Task<> Overlays::open(OverlayEntry entry) {
    // The serial is copied because `entry` is moved into the model below, and the lambda needs it
    // later.
    const int serial = entry.serial = ++_lastSerial;
    if (const auto* controller = qobject_cast<OverlayController*>(entry.view.controller()))
        connect(controller, &OverlayController::closeRequested, this, [this, serial] { close(serial); });
    // Creates the completer and takes its task before anything is signalled: a slot may close the
    // overlay at once, which takes the completer out of the map.
    Task<> closed = _open[serial].task();
    _entries.replaceRange(_entries.rowCount(), 0, {std::move(entry)});
    emit changed();
    return closed;
}

void Overlays::close(int serial) {
    // Taken out of the map before it is completed, so a second request to close the same serial
    // finds nothing and the completer is completed only once.
    const auto open = _open.extract(serial);
    if (!open) return;
    open.mapped().complete();
    const int position = _entries.indexOf(serial);
    OverlayEntry entry = _entries.rows()[position];
    // The row stays so that the host can show the overlay leaving; only `release` or `closeAll`
    // removes it.
    entry.isOpen = false;
    _entries.setRow(position, std::move(entry));
    emit changed();
}

void Overlays::release(int serial) {
    const int position = _entries.indexOf(serial);
    if (position >= 0 && !_open.contains(serial)) _entries.replaceRange(position, 1, {});
}

Detached Overlays::showErrorSnack(std::exception_ptr error, QString message) {
    _analyse.meldeBehandelt("oberflaeche", error);
    // The description is worked out only if no message was given. Whether the action was pressed
    // is ignored.
    co_await showSnack({.text = message.isEmpty() ? describeError(error) : message, .isError = true});
}

Detached Overlays::showInfoSnack(QString text) {
    co_await showSnack({.text = std::move(text)});
}

Task<bool> Overlays::showSnack(Snack snack) {
    // Ends the previous snack first: its waiter gets false and its timer stops before the new one
    // starts.
    hideSnack();
    _snack = std::move(snack);
    _snackTimer.start(_snack.duration, [this] { hideSnack(); });
    // The task is taken before the signal, as a slot may end the snack and so empty
    // `_snackOutcome`.
    Task<bool> outcome = _snackOutcome.emplace(Completer<bool>()).task();
    emit snackChanged();
    return outcome;
}

void Overlays::endSnack(bool actionPressed) {
    if (!_snackOutcome) return;
    _snackTimer.stop();
    // Empties the member before completing, so `isSnackShown` is already false for whatever runs
    // on completion, and a new snack shown from there keeps its own outcome. `_snack` still holds
    // the old text.
    std::exchange(_snackOutcome, std::nullopt)->complete(actionPressed);
    emit snackChanged();
}

void Overlays::copyToClipboard(const QString& text, const QString& label) {
    _clipboard.setText(text);
    showInfoSnack(CommonStrings().copied(label));
}

}  // namespace ostrel
