/*
 * Holds the state that a full-window picture page binds to: the picture with its failure flag, and
 * the transform with the drag distance. The two groups have a signal each, so a gesture does not
 * make the page read the picture again. Gestures come in through the invokable methods, and the
 * viewport has to be set before a zoomed picture can be moved, since the room to move is worked
 * out from it.
 */
#pragma once

#include "base/task.h"
#include "core/media/picture_view.h"
#include "core/overlays/overlay_controller.h"
#include "features/chat/media/media_pages.h"
#include "features/chat/media/save_controller.h"

namespace ostrel {

/// The picture of `MediaViewerPage`, and how it is zoomed, moved and dragged away.
class MediaViewerController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString title MEMBER _title CONSTANT FINAL)
    Q_PROPERTY(ostrel::SaveController* saver READ saver CONSTANT FINAL)
    Q_PROPERTY(ostrel::EncodedPicture picture MEMBER _picture NOTIFY pictureChanged FINAL)
    Q_PROPERTY(bool failed MEMBER _hasFailed NOTIFY pictureChanged FINAL)
    Q_PROPERTY(QSizeF viewport MEMBER _viewport WRITE setViewport NOTIFY transformChanged FINAL)
    /// The page is scaled about its top left corner, and then moved by `offset`.
    Q_PROPERTY(qreal scale MEMBER _scale NOTIFY transformChanged FINAL)
    Q_PROPERTY(QPointF offset MEMBER _offset NOTIFY transformChanged FINAL)
    Q_PROPERTY(bool zoomed READ isZoomed NOTIFY transformChanged FINAL)
    Q_PROPERTY(qreal dragOffset MEMBER _dragOffset NOTIFY transformChanged FINAL)
    Q_PROPERTY(qreal backdropOpacity READ backdropOpacity NOTIFY transformChanged FINAL)

public:
    MediaViewerController(const MediaPages::Services& services, matrix::EventPtr event,
                          QByteArray initialBytes, QString title);

    SaveController* saver() { return &_saver; }
    void setViewport(QSizeF size);
    bool isZoomed() const;
    qreal backdropOpacity() const;

    // `centre` is in viewport coordinates, like `offset`. Any drag towards dismissal is dropped.
    Q_INVOKABLE void zoomBy(qreal factor, QPointF centre);
    Q_INVOKABLE void toggleZoom(QPointF centre);
    /// Moves a zoomed picture; one that is not zoomed is dragged away.
    Q_INVOKABLE void dragBy(QPointF distance);
    // Closes the page when the drag went more than 120 px up or down, and otherwise lets the
    // picture return.
    Q_INVOKABLE void endDrag();
    Q_INVOKABLE void cancelDrag();
    Q_INVOKABLE void dismissOutsideImage(QPointF position, QRectF image);

signals:
    void pictureChanged();
    void transformChanged();

private:
    Detached loadFull(MediaPages::Services services, matrix::EventPtr event);
    void moveTo(QPointF offset);

    QString _title;
    SaveController _saver;
    EncodedPicture _picture;
    // Can be true while `_picture` still holds the initial bytes, so it does not mean that there
    // is nothing to show.
    bool _hasFailed = false;
    QSizeF _viewport{0, 0};
    // Stays from 1 to 6; `moveTo` relies on the lower end for its bounds.
    qreal _scale = 1;
    // Each coordinate is 0 or negative: at scale 2 in a viewport 400 wide, x runs from -400 to 0.
    QPointF _offset;
    qreal _dragOffset = 0;
};

}  // namespace ostrel
