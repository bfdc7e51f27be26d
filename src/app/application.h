#pragma once

#include <functional>

#include <QQmlEngine>
#include <QQuickView>
#include <QStringList>

#include "app/error_guard.h"
#include "base/provider.h"
#include "base/task.h"
#include "core/matrix/accounts.h"

namespace ostrel {

/// One run of Ostrel: its services and its view. Destroying it saves, stops and closes everything.
class Application : public QObject {
    Q_OBJECT

public:
    /// `parent` is the host's window, if the view is not to be a window of its own. `qmlFolder`, if not
    /// empty, holds QML modules that the program's resources lack.
    explicit Application(QWindow* parent = nullptr, QString qmlFolder = {});
    ~Application() override;

    /// For overrides, before `restore` or `start`.
    ProviderScope& scope() { return _scope; }
    /// Made on first use, with the thread on which it loads QML.
    QQmlEngine& engine();
    /// Loads the plugins of the QML modules that the first screen imports, which are libraries of their own,
    /// on this thread and at once. Otherwise the engine's loader thread loads them as it reads the first
    /// screen, and would have to wait for any other library that is loading meanwhile.
    void loadQmlPlugins();
    /// Loads what must come before any window, has the QML engine's loader thread read the first screen, and
    /// notes the size of the view to be. `view` does it itself if it has not been done.
    void prepareView(QSize size);
    /// Made on first use, titled "Ostrel". That starts the graphics driver unless it has been loaded already;
    /// `start` makes it once the first screen's services are up, if nobody has asked for it before.
    QQuickView& view();
    /// Has `view` call `ready` before it makes the view, once, for what its window needs and another thread
    /// prepares meanwhile.
    void makeViewAfter(std::function<void()> ready) { _beforeView = std::move(ready); }

    /// Begins reading the stored accounts, so that their threads read the databases while the view is made.
    /// `start` does so itself if it has not been done; the data folder must have been claimed either way.
    void restore();
    /// Runs the start sequence and fills the view. A failure leaves nothing to show.
    Task<> start(QStringList arguments);

    /// The user started Ostrel a second time, with these arguments.
    void startAgain(const QStringList& arguments);

signals:
    void exitRequested();

private:
    Task<Accounts> restoreStoredAccounts();
    void startNotifications(const QStringList& arguments);
    void takeLaunchTarget(const QStringList& arguments);
    void showOstrelApp();

    QWindow* const _parent;
    const QString _qmlFolder;
    ProviderScope _scope;
    std::optional<Task<Accounts>> _restoring;
    std::unique_ptr<QQmlEngine> _engine;  ///< the view's, and outlives it
    std::optional<QSize> _viewSize;       ///< set once the view is prepared
    std::function<void()> _beforeView;
    std::unique_ptr<QQuickView> _view;
    std::exception_ptr _assetFailure;  ///< told by `start`, as its own failures
    std::optional<ErrorGuard> _guard;
};

}  // namespace ostrel
