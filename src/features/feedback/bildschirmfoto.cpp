/*
 * Grabs the window once and encodes that image as a PNG on a worker, smaller on each try until it
 * fits the byte limit. The first scale comes from the window's logical size and pixel ratio. An
 * empty window, a failed grab or a failed encoding ends it without a picture.
 */
#include "features/feedback/bildschirmfoto.h"

#include <QBuffer>
#include <QQuickWindow>

#include "base/worker.h"
#include "features/feedback/fehlermeldung.h"

namespace ostrel {
namespace {

constexpr qreal kVerkleinerung = 0.6;

QByteArray alsPng(const QImage& bild) {
    QByteArray png;
    QBuffer puffer(&png);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "PNG");
    return png;
}

}  // namespace

qreal ersteBildschirmfotoSkala(QSizeF logisch, qreal geraeteVerhaeltnis) {
    // A window of 2000 x 1000 at a ratio of 2 gives min(2, 1600 / 2000) = 0.8, so the first try is
    // 1600 x 800 pixels.
    const qreal seite = std::max(logisch.width(), logisch.height());
    return seite <= 0 ? 0 : std::min(geraeteVerhaeltnis, kMaxBildschirmfotoSeite / seite);
}

Task<std::optional<QByteArray>> nimmBildschirmfoto(QQuickWindow* window) {
    if (!window) co_return std::nullopt;
    const QSizeF logisch = window->size();
    qreal skala = ersteBildschirmfotoSkala(logisch, window->devicePixelRatio());
    if (skala <= 0) co_return std::nullopt;
    // Grabbed before the first co_await, on the caller's thread; the worker gets only the QImage,
    // never the window.
    const QImage ganz = window->grabWindow();
    if (ganz.isNull()) co_return std::nullopt;
    for (int versuch = 0; versuch < kBildschirmfotoVersuche; ++versuch, skala *= kVerkleinerung) {
        const QSize groesse = (logisch * skala).toSize().expandedTo({1, 1});
        const QByteArray png = co_await runInBackground([ganz, groesse] {
            return alsPng(ganz.scaled(groesse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        });
        if (png.isEmpty()) co_return std::nullopt;
        if (png.size() <= kMaxBildschirmfotoBytes) co_return png;
    }
    co_return std::nullopt;
}

}  // namespace ostrel
