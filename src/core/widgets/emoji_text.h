#pragma once

#include <private/qquicktext_p.h>

#include <QTextLayout>

namespace ostrel {

/// The formats that set the emoji of `text` in colour.
QList<QTextLayout::FormatRange> emojiFormats(const QString& text);

/// A `Text` that never reads markup and draws emoji in colour: the base of `OstrelText`. Qt's own way to give
/// parts of a text another font is rich text, which cannot elide, so this reaches for the layout underneath.
class EmojiText : public QQuickText {
    Q_OBJECT
    QML_ELEMENT
    /// Stretches to set in bold and in `highlightColor`: a start and a length for each.
    Q_PROPERTY(QList<int> highlights MEMBER _highlights NOTIFY highlightsChanged FINAL)
    Q_PROPERTY(QColor highlightColor MEMBER _highlightColor NOTIFY highlightsChanged FINAL)

public:
    explicit EmojiText(QQuickItem* parent = nullptr);

signals:
    void highlightsChanged();

protected:
    void componentComplete() override;

private:
    void applyFormats();

    QList<int> _highlights;
    QColor _highlightColor;
};

}  // namespace ostrel
