#pragma once

#include "base/keyed_list_model.h"
#include "core/media/image_item.h"
#include "core/theme/theme.h"
#include "features/chat/bubbles/html_painter.h"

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
    /// What can be read, so without hidden spoilers.
    Q_PROPERTY(QString readableText READ readableText NOTIFY textChanged FINAL)
    Q_PROPERTY(int length READ length NOTIFY textChanged FINAL)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectionChanged FINAL)

public:
    explicit HtmlView(QQuickItem* parent = nullptr);

    QAbstractListModel* hotspots() { return &_hotspots; }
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
    void mentionActivated(const QString& target);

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
    void layOut();
    QRectF areaOnScreen() const;
    void followScrolling();
    void paint();

    std::optional<Services> _services;
    QString _source;
    bool _isPlain = false;
    QFont _font;
    QColor _color;
    qreal _lineHeight = 1;
    int _maxWidth = 0;

    HtmlDocument _document;
    std::optional<HtmlLayout> _layout;
    HtmlReaderState _state;
    KeyedListModel<HtmlHotspot> _hotspots;
    QRectF _painted;
    QMetaObject::Connection _scrolling;
};

}  // namespace ostrel
