/*
 * Builds locations from fixed route parts and percent-encoded ids, page names and search text. The
 * pages under a room grow segment by segment through below, each starting from the room's own
 * path.
 */
#include "core/router/locations.h"

#include "base/text.h"

namespace ostrel {
namespace {

QString below(const QString& parent, const QString& segment) {
    return parent + u'/' + percentEncoded(segment);
}

}  // namespace

QString roomLocation(const matrix::RoomId& room, RoomLocationOptions options) {
    // Both options together end the location in "?search=1&neueste=1"; with neither there is no
    // "?" at all. The event, details and thread locations rely on that, since they append
    // "?event=" or a further segment to roomLocation(room).
    QStringList query;
    if (options.openSearch) query.append("search=1");
    if (options.jumpToNewest) query.append("neueste=1");
    const QString path = below(kRoomsLocation, room.toString());
    return query.isEmpty() ? path : path + u'?' + query.join(u'&');
}

QString callLocation(const matrix::RoomId& room) {
    return below("/call", room.toString());
}

QString roomEventLocation(const matrix::RoomId& room, const matrix::EventId& event) {
    return roomLocation(room) + "?event=" + percentEncoded(event.toString());
}

QString roomDetailsLocation(const matrix::RoomId& room) {
    return below(roomLocation(room), "details");
}

QString roomMediaLocation(const matrix::RoomId& room) {
    return below(roomDetailsLocation(room), "media");
}

QString spaceLocation(const matrix::RoomId& space) {
    return below("/spaces", space.toString());
}

QString threadLocation(const matrix::RoomId& room, const matrix::EventId& root) {
    return below(below(roomLocation(room), "thread"), root.toString());
}

QString settingsLocation(const QString& page) {
    return below(kSettingsLocation, page);
}

QString searchLocation(const QString& query) {
    return kSearchLocation + "?q=" + percentEncoded(query);
}

}  // namespace ostrel
