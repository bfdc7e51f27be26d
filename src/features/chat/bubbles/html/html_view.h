#pragma once

#include <QTimer>

#include "base/keyed_list_model.h"
#include "base/task.h"
#include "core/media/image_item.h"
#include "core/theme/theme.h"
#include "features/chat/bubbles/html/html_painter.h"

namespace ostrel {

class Launcher;
class Overlays;

/// Shows the text of a message: the base of `OstrelHtml`, which lays controls over the `hotspots`. It draws
/// from our own parsed tree, fetches nothing, and however long the text, paints little more than is on
/// screen.
class HtmlView : public ostrel::ImageItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source MEMBER _source NOTIFY sourceChanged FINAL)
    /// Shows `source` as it is, without markup or links.
    Q_PROPERTY(bool isPlain MEMBER _isPlain NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QFont font MEMBER _font NOTIFY styleChanged FINAL)
    Q_PROPERTY(QColor color MEMBER _color NOTIFY styleChanged FINAL)
    Q_PROPERTY(qreal lineHeight MEMBER _lineHeight NOTIFY styleChanged FINAL)
    /// Where lines wrap. The implicit width is that of the longest.
    Q_PROPERTY(int maxWidth MEMBER _maxWidth NOTIFY styleChanged FINAL)
    Q_PROPERTY(QAbstractListModel* hotspots READ hotspots CONSTANT FINAL)
    /// That of the present layout. A hotspot of an earlier one is hidden and inert until it has been removed:
    /// removing a control costs about what making one does, so hundreds of them go a few at a time.
    Q_PROPERTY(int hotspotGeneration READ hotspotGeneration NOTIFY hotspotGenerationChanged FINAL)
    /// What can be read, so without hidden spoilers.
    Q_PROPERTY(QString readableText READ readableText NOTIFY textChanged FINAL)
    Q_PROPERTY(int length READ length NOTIFY textChanged FINAL)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectionChanged FINAL)

public:
    explicit HtmlView(QQuickItem* parent = nullptr);

    QAbstractListModel* hotspots() { return &_hotspots; }
    int hotspotGeneration() const { return _hotspotGeneration; }
    QString readableText() const { return _document.text(0, length(), _state.revealedSpoilers); }
    int length() const { return _document.length(); }
    QString selectedText() const;

    // Selecting works as in a `TextEdit`.
    Q_INVOKABLE int positionAt(qreal x, qreal y) const;
    Q_INVOKABLE void select(int from, int to);

    /// Opens the link, reveals the spoiler or copies the code.
    Q_INVOKABLE void activate(const ostrel::HtmlHotspot& hotspot);
    Q_INVOKABLE void scrollCode(const ostrel::HtmlHotspot& hotspot, qreal offset);

signals:
    void sourceChanged();
    void styleChanged();
    void textChanged();
    void selectionChanged();
    void hotspotGenerationChanged();
    /// A mention was tapped: the user, room, alias or group that it names, and "/" and an event id if any.
    void openMention(const QString& target);

protected:
    void componentComplete() override;
    void updatePolish() override;

private:
    struct Services {
        Theme& theme;
        Launcher& launcher;
        Overlays& overlays;
    };

    void parse();
    Detached parseInBackground();
    /// Lays out `document` in place of the one before.
    void takeDocument(HtmlDocument document);
    void layOut();
    void layOutMore();
    /// Whether the window shows the text's line at `y`, or would if it scrolled by `reach`.
    bool isNearScreen(qreal y, qreal reach) const;
    QRectF areaOnScreen() const;
    /// What lies on screen and within `reach` above and below it.
    QRectF near(qreal reach) const;
    void followScrolling();
    /// Paints again in the next polish, also where it would cover the same area.
    void repaint();
    /// Paints what is near the screen. What has been painted and is still near is kept, and only what has
    /// come into view is painted: a screenful of mentions or emoji takes tens of milliseconds.
    void paint();
    /// The part of the picture that `paint` may keep for `area`; empty when it must paint all.
    QRectF keptOf(const QRectF& area, qreal ratio) const;
    /// A line of code grows to the right as it is laid out, out of sight and so without a paint: its control
    /// learns how far it scrolls.
    void widenCodeBlocks();
    /// Hides the hotspots of the layout that is being replaced, and has them removed.
    void retireHotspots();
    /// Adds a few of the `_wantedHotspots` that are missing, and removes a few of the shown ones that are no
    /// longer wanted.
    void showHotspots();

    std::optional<Services> _services;
    QString _source;
    bool _isPlain = false;
    QFont _font;
    QColor _color;
    qreal _lineHeight = 1;
    int _maxWidth = 0;

    HtmlDocument _document;
    std::optional<HtmlLayout> _layout;
    /// The size that the item has been given: as much of the layout as has been seen to grow.
    QSizeF _shown;
    HtmlReaderState _state;
    KeyedListModel<HtmlHotspot> _hotspots;
    int _hotspotGeneration = 0;
    /// Those of the painted part, which `_hotspots` takes in a few at a time.
    std::vector<HtmlHotspot> _wantedHotspots;
    QTimer _changingHotspots;
    QRectF _painted;
    /// How far above and below the screen the text is painted. The first paint of a long text, which comes
    /// with its layout and perhaps its row, is kept small.
    qreal _reach = 0;
    bool _isPaintDue = false;
    QColor _paintedColor;
    QMetaObject::Connection _scrolling;
    /// Goes on with the layout of a long text.
    QTimer _layingOut;
};

}  // namespace ostrel
