#pragma once

#include <functional>

#include "base/task.h"
#include "features/stickers/picture_load.h"

namespace ostrel {

class Overlays;
class UserPackEditor;

/// Renames and removes the stickers of the user's own pack.
class MyStickersController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QVariantList stickers READ stickers NOTIFY changed FINAL)

public:
    MyStickersController(matrix::Client& client, UserPackEditor& editor, Overlays& overlays);

    QVariantList stickers() const;
    Q_INVOKABLE ostrel::PictureLoad* thumbOf(const ostrel::Sticker& sticker, int sidePx);
    Q_INVOKABLE Detached rename(ostrel::Sticker sticker);
    Q_INVOKABLE Detached remove(ostrel::Sticker sticker);

signals:
    void changed();

private:
    Detached load();
    /// Shows the change at once, and takes it back if the server refuses.
    Detached save(std::function<Json(const Json&)> change);
    void show(std::optional<Json> content);
    Json shownContent() const;

    matrix::Client& _client;
    UserPackEditor& _editor;
    Overlays& _overlays;
    /// None while the synced copy is shown.
    std::optional<Json> _content;
};

}  // namespace ostrel
