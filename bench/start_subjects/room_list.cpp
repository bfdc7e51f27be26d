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

}  // namespace

int main() {
    const OstrelEngineSettings settings = {};
    OstrelEngine* engine = ostrel_engine_create(&settings);
    ostrel_engine_create_view(engine, 0, 1280, 720);
    auto& window = *qobject_cast<QQuickWindow*>(QGuiApplication::topLevelWindows().first());
    ostrel::bench::logFrames(window, [&window] { return showsRoom(window.contentItem()); });
    const int exitCode = ostrel_engine_run(engine);
    ostrel_engine_shutdown(engine);
    return exitCode;
}
