#pragma once

#include <QQuickView>
#include <QStringList>

#include "app/error_guard.h"
#include "base/provider.h"
#include "base/task.h"

namespace ostrel {

/// One run of Ostrel: its services and its view. Destroying it saves, stops and closes everything.
class Application : public QObject {
    Q_OBJECT

public:
    /// `parent` is the host's window, if the view is not to be a window of its own.
    explicit Application(QWindow* parent = nullptr);
    ~Application() override;

    /// For overrides, before `start`.
    ProviderScope& scope() { return _scope; }
    QQuickView& view() { return _view; }

    /// Runs the start sequence and fills the view. A failure leaves nothing to show.
    Task<> start(QStringList arguments);

    /// The user started Ostrel a second time, with these arguments.
    void startAgain(const QStringList& arguments);

signals:
    void exitRequested();

private:
    void startNotifications(const QStringList& arguments);
    void takeLaunchTarget(const QStringList& arguments);
    void showOstrelApp();

    ProviderScope _scope;
    QQuickView _view;
    std::optional<ErrorGuard> _guard;
};

}  // namespace ostrel
