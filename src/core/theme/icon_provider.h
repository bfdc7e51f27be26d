#pragma once

#include <QQuickImageProvider>

namespace ostrel {

/// Draws "image://icon/<name>/<aarrggbb>". A name is that of a Material icon in its rounded style, or in its
/// outlined style if it ends in "_outlined".
class IconProvider final : public QQuickImageProvider {
public:
    IconProvider() : QQuickImageProvider(Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

/// Null if there is no such icon.
QImage renderIcon(const QString& name, const QColor& color, QSize size);

}  // namespace ostrel
