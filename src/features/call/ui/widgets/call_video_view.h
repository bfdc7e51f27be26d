#pragma once

#include <optional>

#include <QPointer>

#include "core/media/image_item.h"
#include "features/call/ui/call_view.h"

namespace ostrel::call {

/// A participant's camera, covering the item, or shared screen, fitted inside it; the newest picture of the
/// call's media as it arrives. While it is in sight (visible, not clipped away, in a window that is neither
/// hidden nor minimised) it has the call receive that video.
class CallVideoView : public ostrel::ImageItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ostrel::call::CallView* call READ call WRITE setCall NOTIFY changed FINAL)
    Q_PROPERTY(QString identity READ identity WRITE setIdentity NOTIFY changed FINAL)
    Q_PROPERTY(bool screen READ screen WRITE setScreen NOTIFY changed FINAL)
    /// Shows the camera as in a mirror, as people expect to see themselves.
    Q_PROPERTY(bool mirrored READ mirrored WRITE setVideoMirrored NOTIFY changed FINAL)
    /// A picture has arrived and the video is on.
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY hasFrameChanged FINAL)

public:
    explicit CallVideoView(QQuickItem* parent = nullptr);
    ~CallVideoView() override;

    CallView* call() const { return _call; }
    void setCall(CallView* call);
    const QString& identity() const { return _identity; }
    void setIdentity(const QString& identity);
    bool screen() const { return _screen; }
    void setScreen(bool screen);
    void setVideoMirrored(bool mirrored);
    bool hasFrame() const { return !image().isNull(); }

signals:
    void changed();
    void hasFrameChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    VideoKind kind() const { return _screen ? VideoKind::screen : VideoKind::camera; }
    void refresh();
    bool inSight() const;
    /// Tells the call what this view shows now.
    void updateShown();
    void watchWindow();

    QPointer<CallView> _call;
    QMetaObject::Connection _frames;
    QMetaObject::Connection _windowShown, _windowFrame;
    /// The video that this view has the call receive, and the call it told.
    std::optional<VideoId> _shown;
    QPointer<CallView> _shownBy;
    QString _identity;
    bool _screen = false;
};

}  // namespace ostrel::call
