#pragma once

#include <QQmlEngine>

namespace ostrel {

/// What a `StatusCard` above the list shows; without a title, there is no card.
struct CardContent {
    Q_GADGET
    QML_VALUE_TYPE(cardContent)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    Q_PROPERTY(bool isSuccess READ isSuccess CONSTANT)
    Q_PROPERTY(bool isWarning READ isWarning CONSTANT)
    Q_PROPERTY(QString trailingText MEMBER trailingText CONSTANT)
    Q_PROPERTY(bool showProgress MEMBER showProgress CONSTANT)
    Q_PROPERTY(double progress MEMBER progress CONSTANT)
    Q_PROPERTY(bool busy MEMBER busy CONSTANT)
    Q_PROPERTY(QString actionLabel MEMBER actionLabel CONSTANT)
    Q_PROPERTY(bool dismissible MEMBER dismissible CONSTANT)

public:
    enum class Tone { accent, success, warning };

    /// The state that the card is in: a card that passes into another cross-fades, one that stays changes
    /// in place.
    QString key;
    QString icon;
    QString title;
    QString message;
    Tone tone = Tone::accent;
    QString trailingText;
    bool showProgress = false;
    double progress = -1;  ///< Negative while unknown.
    bool busy = false;
    QString actionLabel;
    bool dismissible = false;

    bool isSuccess() const { return tone == Tone::success; }
    bool isWarning() const { return tone == Tone::warning; }
    bool operator==(const CardContent&) const = default;
};

/// One of the cards above the list. A subclass says what it shows, and calls `refresh` when that may have
/// changed.
class CardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool shown MEMBER _shown NOTIFY changed)
    /// Stays as it was when the card goes, so that it can fade out.
    Q_PROPERTY(ostrel::CardContent content MEMBER _content NOTIFY changed)

public:
    CardController();

    Q_INVOKABLE virtual void act() {}
    Q_INVOKABLE virtual void dismiss() = 0;

signals:
    void changed();

protected:
    virtual CardContent describe() const = 0;
    void refresh();

private:
    bool _shown = false;
    CardContent _content;
};

}  // namespace ostrel
