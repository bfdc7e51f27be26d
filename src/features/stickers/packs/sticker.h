#pragma once

#include <QQmlEngine>
#include <QUrl>

#include "base/json.h"

namespace ostrel {

struct Sticker {
    Q_GADGET
    QML_VALUE_TYPE(sticker)
    Q_PROPERTY(QString shortcode MEMBER shortcode CONSTANT)
    Q_PROPERTY(QString body MEMBER body CONSTANT)

public:
    QString packId;
    QString shortcode;
    QString body;
    QUrl url;       ///< Empty for a built-in sticker until it has been uploaded.
    QString asset;  ///< Empty unless it is built in.
    Json info = Json::object();

    /// What the list of recent stickers knows it by.
    QString key() const { return asset.isEmpty() ? url.toString() : asset; }
    bool operator==(const Sticker&) const = default;
};

struct StickerPack {
    QString name;
    QList<Sticker> stickers;
};

}  // namespace ostrel
