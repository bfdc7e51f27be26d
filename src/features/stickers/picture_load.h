#pragma once

#include "base/task.h"
#include "core/media/picture_view.h"
#include "features/stickers/packs/sticker.h"
#include "matrix/forward.h"

namespace ostrel {

/// A picture on its way to a `PictureView`. The QML that asks for it owns it.
class PictureLoad : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::EncodedPicture picture MEMBER _picture NOTIFY finished FINAL)
    Q_PROPERTY(bool failed MEMBER _hasFailed NOTIFY finished FINAL)

public:
    PictureLoad(const QString& key, Task<QByteArray> bytes);

signals:
    void finished();

private:
    Detached receive(Task<QByteArray> bytes);

    EncodedPicture _picture;
    bool _hasFailed = false;
};

PictureLoad* loadStickerThumb(matrix::Client& client, const Sticker& sticker, int sidePx);

}  // namespace ostrel
