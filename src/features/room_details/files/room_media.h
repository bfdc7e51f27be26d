#pragma once

#include <QQmlEngine>

#include "base/task.h"
#include "core/media/picture_view.h"
#include "features/chat/media/attachment_loader.h"
#include "features/room_details/files/room_files.h"
#include "matrix/event.h"
#include "matrix/forward.h"

namespace ostrel {

class MediaPages;
class NutzerAnalyse;
class ThumbnailCache;

/// Shows an image message over the whole window, `firstBytes` until the whole picture is there, or plays a
/// video message. Finishes when its page is closed.
Task<> openMediaEvent(const MediaPages& pages, matrix::EventPtr event, const QByteArray& firstBytes = {});

/// What the tile of an encrypted picture downloads: the declared thumbnail, or the whole file of a small
/// image.
enum class TileSource { thumbnail, original, none };
TileSource encryptedTileSource(const matrix::Event& event);

/// The square picture of one image or video message. An unencrypted one shows the server's thumbnail; an
/// encrypted one its decrypted thumbnail, or the whole picture when that is small, shared with the chat
/// through the `ThumbnailCache`.
class EventThumbnail : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::EncodedPicture picture READ picture NOTIFY changed FINAL)
    Q_PROPERTY(bool video READ isVideo CONSTANT FINAL)
    Q_PROPERTY(QString name READ name CONSTANT FINAL)
    Q_PROPERTY(QString eventId READ eventId CONSTANT FINAL)

public:
    struct Services {
        matrix::Client& client;
        const AttachmentBytesLoader& loadBytes;
        ThumbnailCache& cache;
        const MediaPages& pages;
        NutzerAnalyse& analyse;
    };

    /// Downloads whole files of encrypted images up to this declared size.
    static constexpr qint64 kMaxOriginalBytes = 4 * 1024 * 1024;
    static constexpr int kServerThumbnailEdge = 256;

    EventThumbnail(Services services, matrix::EventPtr event);

    EncodedPicture picture() const { return {_event->id.toString(), _bytes}; }
    const matrix::EventPtr& messageEvent() const { return _event; }
    bool isVideo() const;
    QString name() const { return attachmentNameOf(*_event); }
    QString eventId() const { return _event->id.toString(); }

    /// Once the tile has been drawn; later calls do nothing.
    Q_INVOKABLE Detached load();
    /// Opens the viewer, or the player of a video.
    Q_INVOKABLE Detached open();

signals:
    void changed();

private:
    Task<QByteArray> fetch();

    Services _services;
    matrix::EventPtr _event;
    QByteArray _bytes;
    bool _hasStarted = false;
};

/// The newest photos and videos of a room on its details screen.
class RoomMediaGrid : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool loading MEMBER _isLoading NOTIFY changed FINAL)
    Q_PROPERTY(bool failed MEMBER _hasFailed NOTIFY changed FINAL)
    Q_PROPERTY(QQmlListProperty<ostrel::EventThumbnail> tiles READ tiles NOTIFY changed FINAL)

public:
    static constexpr int kMaxTiles = 12;

    RoomMediaGrid(EventThumbnail::Services services, std::shared_ptr<RoomMedia> media);

    QQmlListProperty<EventThumbnail> tiles();

signals:
    void changed();

private:
    void build();

    EventThumbnail::Services _services;
    std::shared_ptr<RoomMedia> _media;
    bool _isLoading = true;
    bool _hasFailed = false;
    std::vector<std::unique_ptr<EventThumbnail>> _tiles;
    QList<EventThumbnail*> _shown;
};

}  // namespace ostrel
