#pragma once

#include "base/task.h"
#include "core/overlays/overlay_controller.h"
#include "features/chat/composer/emoji/emoji_library.h"

namespace ostrel {

class Overlays;

/// Opens a sheet with all emoji. Yields nothing when it is dismissed.
Task<std::optional<QString>> pickEmoji(Overlays& overlays, EmojiLibrary& library);

/// The controller of `EmojiPickerPane`. It asks to be closed once an emoji is chosen.
class EmojiPickerController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString query MEMBER _query NOTIFY inputChanged)
    /// 0 for the recent emoji; the categories follow in their order.
    Q_PROPERTY(int tab MEMBER _tab NOTIFY inputChanged)
    Q_PROPERTY(bool searching READ isSearching NOTIFY inputChanged)
    /// The results of the search, or else the emoji of the tab.
    Q_PROPERTY(QVariantList emoji READ emoji NOTIFY emojiChanged)

public:
    explicit EmojiPickerController(EmojiLibrary& library);

    bool isSearching() const { return !_query.trimmed().isEmpty(); }
    QVariantList emoji() const;

    Q_INVOKABLE void choose(const QString& emoji);
    Q_INVOKABLE void chooseFirstResult();
    const std::optional<QString>& chosen() const { return _chosen; }

signals:
    void inputChanged();
    void emojiChanged();

private:
    Detached load();
    void refresh();
    QList<EmojiRecord> emojiOfTab() const;

    EmojiLibrary& _library;
    EmojiData _data;
    QString _query;
    int _tab = 0;
    QList<EmojiRecord> _shown;
    std::optional<QString> _chosen;
};

}  // namespace ostrel
