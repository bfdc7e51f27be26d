#pragma once

#include <functional>

#include <QPointF>
#include <QPointer>
#include <QQuickItem>

#include "base/clock.h"
#include "base/keyed_list_model.h"
#include "base/task.h"
#include "core/l10n/catalogue.h"
#include "core/overlays/standard_overlays.h"

namespace ostrel {

class Clipboard;
class NutzerAnalyse;

/// One sheet or dialog, for the `OverlayHost`.
struct OverlayEntry {
    Q_GADGET
    QML_VALUE_TYPE(overlayEntry)
    Q_PROPERTY(int serial MEMBER serial CONSTANT)
    Q_PROPERTY(ostrel::View view MEMBER view CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(bool isSheet READ isSheet CONSTANT)
    Q_PROPERTY(bool isFullWindow READ isFullWindow CONSTANT)
    Q_PROPERTY(bool isMenu READ isMenu CONSTANT)
    Q_PROPERTY(QPointF position MEMBER position CONSTANT)
    Q_PROPERTY(bool isOpen MEMBER isOpen CONSTANT)

public:
    enum class Kind { sheet, dialog, fullWindow, menu };

    int serial = 0;
    Kind kind = Kind::dialog;
    View view;
    QString title;
    QPointF position;    ///< Of a menu, in the window.
    bool isOpen = true;  ///< False while it is on its way out.

    int key() const { return serial; }
    bool isSheet() const { return kind == Kind::sheet; }
    bool isFullWindow() const { return kind == Kind::fullWindow; }
    bool isMenu() const { return kind == Kind::menu; }
    bool operator==(const OverlayEntry&) const = default;
};

/// A message at the bottom of the window.
struct Snack {
    Q_GADGET
    QML_VALUE_TYPE(snack)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QString actionLabel MEMBER actionLabel CONSTANT)
    Q_PROPERTY(bool isError MEMBER isError CONSTANT)

public:
    QString text;
    QString actionLabel;
    bool isError = false;
    Duration duration = 4s;
};

/// Everything that lies over the pages: sheets, dialogs and the snack bar. `OverlayHost` shows them.
///
/// Each `show…` finishes when its sheet or dialog closes. A view closes itself through its
/// `OverlayController`.
class Overlays : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QAbstractListModel* entries READ entries CONSTANT)
    Q_PROPERTY(bool hasOpen READ hasOpen NOTIFY changed)
    Q_PROPERTY(bool hasOpenSheet READ hasOpenSheet NOTIFY changed)
    Q_PROPERTY(int topSerial READ topSerial NOTIFY changed)
    Q_PROPERTY(ostrel::Snack snack READ snack NOTIFY snackChanged)
    Q_PROPERTY(bool snackShown READ isSnackShown NOTIFY snackChanged)
    Q_PROPERTY(QList<QQuickItem*> snackClearances READ snackClearances NOTIFY snackClearancesChanged)

public:
    Overlays(Clock& clock, Clipboard& clipboard, NutzerAnalyse& analyse);
    static Overlays* create(QQmlEngine* engine, QJSEngine*);

    /// The sheet is as high as the content's implicit height, or as the window allows.
    Task<> showOstrelSheet(View content, QString title = {});
    /// The same with a title that is made anew whenever the window changes its language while the sheet is
    /// open.
    Task<> showOstrelSheet(View content, std::function<QString(Strings)> title);
    /// The index of the row that was picked.
    Task<std::optional<int>> showOstrelSheet(QList<SheetAction> actions, QString title = {});
    /// The same with rows and a title that are made anew whenever the window changes its language while the
    /// sheet is open.
    Task<std::optional<int>> showOstrelSheet(std::function<QList<SheetAction>(Strings)> actions,
                                             std::function<QString(Strings)> title);
    /// The value that goes with the row that was picked.
    template <typename T>
    Task<std::optional<T>> showOstrelSheet(QList<std::pair<T, SheetAction>> choices, QString title = {}) {
        QList<SheetAction> actions;
        for (const auto& choice : choices) actions.append(choice.second);
        const auto picked = co_await showOstrelSheet(actions, title);
        co_return picked ? std::optional<T>(choices[*picked].first) : std::nullopt;
    }
    /// The value whose row was picked, of rows that `rows` makes for `values` in each language.
    template <typename T>
    Task<std::optional<T>> showOstrelSheet(QList<T> values, std::function<QList<SheetAction>(Strings)> rows,
                                           std::function<QString(Strings)> title) {
        const auto picked = co_await showOstrelSheet(std::move(rows), std::move(title));
        co_return picked ? std::optional<T>(values[*picked]) : std::nullopt;
    }

    /// The same rows, without subtitles, as a pop-up menu at a place in the window.
    Task<std::optional<int>> showMenu(QList<SheetAction> actions, QPointF position);
    Task<> showMenu(View content, QPointF position);

    /// The view's root is a `DialogFrame`.
    Task<> showDialog(View dialog);
    /// The view covers the window, as a media viewer does.
    Task<> showFullWindow(View view);
    /// True only for the confirm button.
    Task<bool> showConfirmDialog(ConfirmOptions options);
    /// The same with texts that are made anew whenever the window changes its language while it is shown.
    Task<bool> showConfirmDialog(std::function<ConfirmOptions(Strings)> options);
    Task<std::optional<QString>> showTextPromptDialog(TextPromptOptions options);
    Task<std::optional<QString>> showTextPromptDialog(std::function<TextPromptOptions(Strings)> options);

    bool hasOpen() const { return topSerial() != 0; }
    /// What Escape does: closes the topmost sheet or dialog, unless it forbids that.
    Q_INVOKABLE void closeTop();
    void closeAll();

    /// Awaits a user's action and reports its outcome in a snack, if `context` still exists by then. Yields
    /// whether it succeeded or, for an action with a value, that value.
    template <typename T>
    auto runWithFeedback(const QObject* context, Task<T> action, QString success = {})
        -> Task<std::conditional_t<std::is_void_v<T>, bool, std::optional<detail::Stored<T>>>> {
        const QPointer<const QObject> mounted(context);
        try {
            std::conditional_t<std::is_void_v<T>, bool, std::optional<detail::Stored<T>>> result{};
            if constexpr (std::is_void_v<T>) {
                co_await std::move(action);
                result = true;
            } else {
                result.emplace(co_await std::move(action));
            }
            if (mounted && !success.isEmpty()) showInfoSnack(success);
            co_return result;
        } catch (const std::exception&) {
            if (mounted) showErrorSnack(std::current_exception());
            co_return {};
        }
    }

    /// Also records the error in the usage log. `message` is shown in place of its description.
    Detached showErrorSnack(std::exception_ptr error, QString message = {});
    Q_INVOKABLE Detached showInfoSnack(QString text);
    /// Replaces the snack that is shown. Yields whether its action was pressed.
    Task<bool> showSnack(Snack snack);
    Q_INVOKABLE void hideSnack() { endSnack(false); }

    /// The snack bar stays above the item while it is shown: it never covers the composer or a call's
    /// controls, whose clicks it would take. `SnackClearance` registers an item for its lifetime.
    Q_INVOKABLE void keepSnackClearOf(QQuickItem* item);
    Q_INVOKABLE void releaseSnackClearance(QQuickItem* item);
    QList<QQuickItem*> snackClearances() const;

    /// Confirms with "<label> copied".
    Q_INVOKABLE void copyToClipboard(const QString& text, const QString& label);

    // For the host.
    QAbstractListModel* entries() { return &_entries; }
    bool hasOpenSheet() const;
    int topSerial() const;
    /// The entry has finished leaving.
    Q_INVOKABLE void release(int serial);
    const Snack& snack() const { return _snack; }
    bool isSnackShown() const { return _snackOutcome.has_value(); }
    Q_INVOKABLE void pressSnackAction() { endSnack(true); }

signals:
    void changed();
    void snackChanged();
    void snackClearancesChanged();

private:
    Task<> open(OverlayEntry entry);
    void close(int serial);
    void endSnack(bool actionPressed);

    Clipboard& _clipboard;
    NutzerAnalyse& _analyse;
    KeyedListModel<OverlayEntry> _entries;
    std::map<int, Completer<>> _open;  ///< By serial, so the last is on top.
    int _lastSerial = 0;
    Snack _snack;
    std::optional<Completer<bool>> _snackOutcome;
    Timer _snackTimer;
    QList<QPointer<QQuickItem>> _snackClearances;
};

extern const Provider<Overlays> overlaysProvider;

}  // namespace ostrel
