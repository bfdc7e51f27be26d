/*
 * Turns an image id into a tinted picture of a bundled SVG icon. `requestImage` splits the id into
 * name and colour and settles the size, and `renderIcon` loads the file that `iconPath` names and
 * paints it.
 */
#include "core/theme/icon_provider.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace ostrel {
namespace {

constexpr QSize kNaturalSize(24, 24);

// The suffix picks the folder and is cut off: "star_outlined" becomes
// ":/assets/icons/outlined/star.svg".
QString iconPath(const QString& name) {
    static const QString kOutlined = "_outlined";
    return name.endsWith(kOutlined) ? ":/assets/icons/outlined/" + name.chopped(kOutlined.size()) + ".svg"
                                    : ":/assets/icons/round/" + name + ".svg";
}

}  // namespace

QImage IconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const QImage image = renderIcon(id.section('/', 0, 0), QColor("#" + id.section('/', 1)),
                                    requestedSize.isEmpty() ? kNaturalSize : requestedSize);
    *size = image.size();
    return image;
}

QImage renderIcon(const QString& name, const QColor& color, QSize size) {
    QFile file(iconPath(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(file.readAll()).render(&painter);
    // From here on painting replaces the colour but keeps the alpha already drawn, so the fill
    // tints the icon's shape and leaves the rest transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    return image;
}

}  // namespace ostrel
