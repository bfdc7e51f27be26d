/*
 * Encodes a text into a grid of modules when the text changes and paints from that grid on each
 * repaint, so a resize does not encode again. An empty grid leaves the item plain white.
 */
#include "features/connect/flow/qr_code_item.h"

#include <QPainter>
#include <qrcodegen.hpp>

namespace ostrel {

QrCodeItem::QrCodeItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(false);
}

void QrCodeItem::setText(const QString& text) {
    if (text == _text) return;
    _text = text;
    // Cleared before encoding, so a text that fits no version leaves none of the previous code
    // behind.
    _modules.clear();
    try {
        const auto code =
            qrcodegen::QrCode::encodeText(text.toUtf8().constData(), qrcodegen::QrCode::Ecc::LOW);
        _modules.assign(code.getSize(), std::vector<bool>(code.getSize()));
        for (int y = 0; y < code.getSize(); ++y) {
            for (int x = 0; x < code.getSize(); ++x) _modules[y][x] = code.getModule(x, y);
        }
    } catch (const qrcodegen::data_too_long&) {
        // Nothing to draw: no version holds it.
    }
    emit textChanged();
    update();
}

void QrCodeItem::paint(QPainter* painter) {
    painter->fillRect(boundingRect(), Qt::white);
    if (_modules.empty()) return;
    const qreal side = std::min(width(), height()) - 2 * _quietZone;
    const auto count = static_cast<int>(_modules.size());
    // Whole pixels per module keep the edges sharp, which is what a camera reads best.
    const qreal module = std::max(1.0, std::floor(side / count));
    // At 200 by 200 with a quiet zone of 10, 29 modules get 6 pixels each, 174 in all; the origin
    // is 13, so the rounding remainder widens the margin.
    const qreal origin = (std::min(width(), height()) - module * count) / 2;
    for (int y = 0; y < count; ++y) {
        for (int x = 0; x < count; ++x) {
            if (_modules[y][x])
                painter->fillRect(QRectF(origin + x * module, origin + y * module, module, module),
                                  Qt::black);
        }
    }
}

}  // namespace ostrel
