#pragma once

#include <QPointer>

#include "core/media/image_item.h"
#include "core/media/media_player.h"

namespace ostrel {

/// Shows the picture of a `MediaPlayer`.
class VideoView : public ostrel::ImageItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ostrel::MediaPlayer* player READ player WRITE setPlayer NOTIFY changed FINAL)
    /// With a radius the picture covers the item; without one, all of it is shown.
    Q_PROPERTY(qreal radius MEMBER _radius NOTIFY changed FINAL)

public:
    explicit VideoView(QQuickItem* parent = nullptr);

    MediaPlayer* player() const { return _player; }
    void setPlayer(MediaPlayer* player);

signals:
    void changed();

protected:
    void geometryChange(const QRectF& geometry, const QRectF& previous) override;
    void updatePolish() override;

private:
    QPointer<MediaPlayer> _player;
    qreal _radius = 0;
};

}  // namespace ostrel
