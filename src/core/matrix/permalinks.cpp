#include "core/matrix/permalinks.h"

#include <QUrl>

namespace ostrel {
namespace {

QString uriComponent(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!*'()"));
}

}  // namespace

QString matrixToLink(const QString& id) {
    return "https://matrix.to/#/" + uriComponent(id);
}

QString matrixToPermalink(const matrix::RoomId& room, const matrix::EventId& event) {
    return matrixToLink(room.toString()) + u'/' + uriComponent(event.toString());
}

}  // namespace ostrel
