#include <algorithm>

#include <QGuiApplication>
#include <QQuickItem>

#include "engine/engine.h"
#include "frame_log.h"

namespace {

bool showsRoom(const QQuickItem* item) {
    if (!item->isVisible() || item->opacity() == 0) return false;
    return QByteArrayView(item->metaObject()->className()).startsWith("RoomTile_") ||
           std::ranges::any_of(item->childItems(), showsRoom);
}

/// The engine may make its window only once the first screen is built. Its frames are logged from its showing
/// on, which comes before the first one.
class WindowWatcher : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* window = qobject_cast<QQuickWindow*>(object);
        if (event->type() != QEvent::Show || !window) return false;
        ostrel::bench::logFrames(*window, [window] { return showsRoom(window->contentItem()); });
        qApp->removeEventFilter(this);
        return false;
    }
};

}  // namespace

int main() {
    const OstrelEngineSettings settings = {};
    OstrelEngine* engine = ostrel_engine_create(&settings);
    WindowWatcher watcher;
    qApp->installEventFilter(&watcher);
    ostrel_engine_open_window(engine, 1280, 720);
    const int exitCode = ostrel_engine_run(engine);
    ostrel_engine_shutdown(engine);
    return exitCode;
}
