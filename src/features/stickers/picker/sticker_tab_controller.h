#pragma once

#include <functional>

#include "base/keyed_list_model.h"
#include "base/task.h"
#include "features/stickers/picture_load.h"

namespace ostrel {

class StickerRecentsController;

/// Gives the emoji that a query is a keyword of.
using EmojiFinder = std::function<QStringList(const QString& query)>;

/// One row of the grid. The first of a section carries its title.
struct StickerLine {
    Q_GADGET
    QML_VALUE_TYPE(stickerLine)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QVariantList stickers MEMBER stickers CONSTANT)

public:
    int position = 0;
    QString title;
    QVariantList stickers;

    int key() const { return position; }
    bool operator==(const StickerLine&) const = default;
};

/// The recent stickers and the packs, or what a search finds in them.
class StickerTabController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString query MEMBER _query NOTIFY inputChanged FINAL)
    Q_PROPERTY(int columns MEMBER _columns NOTIFY inputChanged FINAL)
    Q_PROPERTY(QAbstractListModel* lines READ lines CONSTANT FINAL)

public:
    StickerTabController(matrix::Client& client, StickerRecentsController& recents, QList<StickerPack> packs,
                         Task<EmojiFinder> finder);

    QAbstractListModel* lines() { return &_lines; }
    Q_INVOKABLE ostrel::PictureLoad* thumbOf(const ostrel::Sticker& sticker, int sidePx);
    Q_INVOKABLE void choose(const ostrel::Sticker& sticker) { emit chosen(sticker); }

signals:
    void inputChanged();
    void chosen(const ostrel::Sticker& sticker);

private:
    Detached adopt(Task<EmojiFinder> finder);
    void refresh();
    QList<StickerPack> sections() const;
    QList<Sticker> search() const;

    matrix::Client& _client;
    StickerRecentsController& _recents;
    const QList<StickerPack> _packs;
    EmojiFinder _findEmoji;
    QString _query;
    int _columns = 1;
    KeyedListModel<StickerLine> _lines;
};

}  // namespace ostrel
