#pragma once

#include <private/qquicktext_p.h>

#include <QTextLayout>

namespace ostrel {

/// The formats that set the emoji of `text` in colour.
QList<QTextLayout::FormatRange> emojiFormats(const QString& text);

/// A `Text` that never reads markup and draws emoji in colour: the base of `OstrelText`. Qt's own way to give
/// parts of a text another font is rich text, which cannot elide, so this reaches for the layout underneath.
/// An elided one lays out no more of a long text than it can show: Qt shapes all of an elided text to find
/// where to cut it, and each colour emoji costs a tenth of a millisecond.
class EmojiText : public QQuickText {
    Q_OBJECT
    QML_ELEMENT
    /// Laid out once, with the fonts of its emoji. QQuickText lays a new text out at once, before they are
    /// known, and emoji cost as much to shape without their font as with it. An elided text reads as the
    /// part that is laid out.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY shownTextChanged FINAL)
    /// Stretches to set in bold and in `highlightColor`: a start and a length for each.
    Q_PROPERTY(QList<int> highlights MEMBER _highlights NOTIFY highlightsChanged FINAL)
    Q_PROPERTY(QColor highlightColor MEMBER _highlightColor NOTIFY highlightsChanged FINAL)

public:
    explicit EmojiText(QQuickItem* parent = nullptr);

    void setText(const QString& text);

signals:
    void highlightsChanged();
    /// `textChanged`, for the property.
    void shownTextChanged();

protected:
    void componentComplete() override;

private:
    /// Lays the text out again after its highlights have changed.
    void applyFormats();
    /// Gives the layout the formats of the text, without laying it out; true if they changed.
    bool setFormats();
    /// Gives QQuickText as much of `_wholeText` as it can show at the present width.
    void showWhatFits();
    /// Of an elided text, a start that holds all that the lines can show.
    QString partThatFits() const;
    /// When the text has been cut, the width that it was cut for.
    void followWidth();

    QString _wholeText;
    qreal _cutForWidth = 0;
    QList<int> _highlights;
    QColor _highlightColor;
};

}  // namespace ostrel
