/*
 * Loads and opens the pictures of image and video messages, and builds the grid that shows a
 * room's first few. A tile takes its bytes from the cache when it is built; failing that, `load`
 * runs `fetch` once and emits `changed` when bytes arrive. `fetch` asks the server for a scaled
 * picture of a plain attachment, but downloads encrypted ones itself and caches them. The grid
 * throws away its tiles and builds new ones whenever its `RoomMedia` changes.
 */
#include "features/room_details/files/room_media.h"

#include <ranges>

#include "features/chat/base/bubble_content.h"
#include "features/chat/media/media_pages.h"
#include "features/chat/media/thumbnail_cache.h"
#include "matrix/client.h"
#include "matrix/media/media.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"
#include "matrix/timeline/timeline.h"

namespace ostrel {
namespace {

QString messageTypeOf(const matrix::Event& event) {
    return event.content["msgtype"].toString();
}

}  // namespace

Task<> openMediaEvent(const MediaPages& pages, matrix::EventPtr event, const QByteArray& firstBytes) {
    // Read before the event is moved into the call below.
    const QString name = attachmentNameOf(*event);
    if (messageTypeOf(*event) == u"m.video") return pages.openPlayer(std::move(event), name);
    return pages.openViewer(std::move(event), firstBytes, name);
}

// The order decides: a declared thumbnail wins even for videos and Lottie files, which otherwise
// get no picture. Without one, a declared size of 4194304 bytes still downloads the original and
// 4194305 does not; an undeclared size counts as small enough.
TileSource encryptedTileSource(const matrix::Event& event) {
    if (announcesThumbnail(event)) return TileSource::thumbnail;
    if (messageTypeOf(event) == u"m.video") return TileSource::none;
    if (isLottieMime(event.content["info"]["mimetype"].toString().toLower())) return TileSource::none;
    const std::optional<qint64> size = attachmentSizeOf(event);
    if (size && *size > EventThumbnail::kMaxOriginalBytes) return TileSource::none;
    return TileSource::original;
}

EventThumbnail::EventThumbnail(Services services, matrix::EventPtr event)
    : _services(services), _event(std::move(event)) {
    _bytes = _services.cache.get(_event->id.toString()).value_or(QByteArray());
}

bool EventThumbnail::isVideo() const {
    return messageTypeOf(*_event) == u"m.video";
}

Detached EventThumbnail::load() {
    // The flag is set before the first wait, so a second call during the download ends here. It
    // stays set after a failure, so this tile does not try again.
    if (!_bytes.isEmpty() || std::exchange(_hasStarted, true)) co_return;
    try {
        const QByteArray bytes = co_await fetch();
        if (bytes.isEmpty()) co_return;
        _bytes = bytes;
        emit changed();
    } catch (const std::exception&) {
        recordMediaFailure(_services.analyse, "raumsammlung", std::current_exception());
    }
}

Task<QByteArray> EventThumbnail::fetch() {
    const JsonView content = _event->content;
    // An encrypted attachment describes itself in a "file" object, a plain one has a bare "url".
    if (!content["file"].isObject()) {
        // The server scales unencrypted pictures itself; a video without a poster has nothing to show.
        if (isVideo() && !announcesThumbnail(*_event)) co_return QByteArray();
        const QUrl mxc(content["info"]["thumbnail_url"].isString()
                           ? content["info"]["thumbnail_url"].toString()
                           : content["url"].toString());
        // A missing or foreign address ends as an empty result, which `load` takes as no picture
        // rather than as a failure.
        if (mxc.scheme() != u"mxc") co_return QByteArray();
        co_return co_await _services.client.media().thumbnail(
            mxc, {.width = kServerThumbnailEdge,
                  .height = kServerThumbnailEdge,
                  .method = matrix::ThumbnailOptions::Method::scale});
    }
    const TileSource source = encryptedTileSource(*_event);
    if (source == TileSource::none) co_return QByteArray();
    const QByteArray bytes = co_await _services.loadBytes(
        _event,
        source == TileSource::thumbnail ? matrix::AttachmentPart::thumbnail : matrix::AttachmentPart::file,
        {});
    _services.cache.put(_event->id.toString(), bytes);
    co_return bytes;
}

Detached EventThumbnail::open() {
    co_await openMediaEvent(_services.pages, _event, _bytes);
}

RoomMediaGrid::RoomMediaGrid(EventThumbnail::Services services, std::shared_ptr<RoomMedia> media)
    : _services(services), _media(std::move(media)) {
    connect(_media.get(), &RoomMedia::changed, this, &RoomMediaGrid::build);
    build();
}

QQmlListProperty<EventThumbnail> RoomMediaGrid::tiles() {
    return QQmlListProperty<EventThumbnail>(this, &_shown);
}

void RoomMediaGrid::build() {
    _isLoading = _media->isLoading();
    _hasFailed = _media->hasFailed();
    // `_shown` holds bare pointers into `_tiles`, so it is emptied before the tiles are destroyed.
    _shown.clear();
    _tiles.clear();
    for (const matrix::EventPtr& event : _media->events() | std::views::take(kMaxTiles)) {
        _tiles.push_back(std::make_unique<EventThumbnail>(_services, event));
        // The `unique_ptr` owns the tile; without this the QML engine might collect it as well.
        QQmlEngine::setObjectOwnership(_tiles.back().get(), QQmlEngine::CppOwnership);
        _shown.append(_tiles.back().get());
    }
    emit changed();
}

}  // namespace ostrel
