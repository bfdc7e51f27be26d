#pragma once

#include <QQmlEngine>
#include <QUrl>

namespace ostrel {

struct GifItem {
    Q_GADGET
    QML_VALUE_TYPE(gifItem)
    Q_PROPERTY(QString title MEMBER title CONSTANT)

public:
    QString provider;
    QString title;
    QUrl previewUrl;
    QUrl url;     ///< What plays in a message.
    QUrl gifUrl;  ///< In the GIF format; may be empty.
    int width = 0;
    int height = 0;

    const QUrl& link() const { return gifUrl.isEmpty() ? url : gifUrl; }
    QString key() const { return url.toString(); }
    bool operator==(const GifItem&) const = default;
};

struct GifPage {
    QList<GifItem> items;
    bool hasMore = false;
};

}  // namespace ostrel
