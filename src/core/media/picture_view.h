#pragma once

#include <memory>
#include <optional>

#include "base/clock.h"
#include "base/task.h"
#include "core/matrix/image_decoding.h"
#include "core/media/image_item.h"

namespace ostrel {

/// The bytes of a picture file, in a form that QML passes on without copying them.
struct EncodedPicture {
    Q_GADGET
    QML_VALUE_TYPE(encodedPicture)
    Q_PROPERTY(bool isEmpty READ isEmpty CONSTANT)

public:
    /// Names what is pictured. While it stays the same, the last picture is shown until the next is decoded.
    QString key;
    QByteArray bytes;

    bool isEmpty() const { return bytes.isEmpty(); }
    bool operator==(const EncodedPicture& other) const {
        return key == other.key && bytes.constData() == other.bytes.constData();
    }
};

/// Shows a still or animated picture from anybody, decoded on a worker at the size at which it is shown.
class PictureView : public ostrel::ImageItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ostrel::EncodedPicture picture MEMBER _picture NOTIFY changed FINAL)
    /// With a radius the picture covers the item; without one, all of it is shown.
    Q_PROPERTY(qreal radius MEMBER _radius NOTIFY changed FINAL)
    /// How many times the item's size to decode, for a view that is zoomed.
    Q_PROPERTY(qreal detail MEMBER _detail NOTIFY changed FINAL)
    /// An animated picture stands at its current frame unless this is set.
    Q_PROPERTY(bool playing MEMBER _isPlaying NOTIFY changed FINAL)
    Q_PROPERTY(bool broken READ isBroken NOTIFY brokenChanged FINAL)

public:
    explicit PictureView(QQuickItem* parent = nullptr);

    bool isBroken() const { return _isBroken; }

signals:
    void changed();
    void brokenChanged();
    void undecodable(const QString& reason);

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& geometry, const QRectF& previous) override;
    void updatePolish() override;

private:
    struct Request {
        EncodedPicture picture;
        DecodeOptions options;

        QString cacheKey() const;
        bool operator==(const Request&) const = default;
    };

    void begin(const Request& request);
    bool wantsFrame() const { return _frames && (!_hasFirstFrame || _isPlaying); }
    Detached decodeFrame();
    void setBroken(bool isBroken);

    EncodedPicture _picture;
    qreal _radius = 0;
    qreal _detail = 1;
    bool _isPlaying = false;

    Clock* _clock = nullptr;
    Request _request;
    /// Null when there is nothing more to decode.
    std::shared_ptr<ImageFrames> _frames;
    std::optional<Timer> _nextFrame;
    bool _hasFirstFrame = false;
    bool _isDecoding = false;
    bool _isBroken = false;
};

}  // namespace ostrel
