#pragma once

#include <QQuickPaintedItem>

namespace ostrel {

/// The bars of a voice message, with the part that has been played in another colour.
class VoiceWaveformPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    /// From 0 to 1; a flat line is drawn without any.
    Q_PROPERTY(QList<double> values MEMBER _values NOTIFY changed FINAL)
    Q_PROPERTY(qreal progress MEMBER _progress NOTIFY changed FINAL)
    Q_PROPERTY(QColor playedColor MEMBER _playedColor NOTIFY changed FINAL)
    Q_PROPERTY(QColor restColor MEMBER _restColor NOTIFY changed FINAL)

public:
    explicit VoiceWaveformPainter(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    void paintBars(QPainter& painter, const QColor& color) const;

    QList<double> _values;
    qreal _progress = 0;
    QColor _playedColor;
    QColor _restColor;
};

/// The latest levels of a recording, the newest at the right.
class LiveWaveformPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<double> levels MEMBER _levels NOTIFY changed FINAL)
    Q_PROPERTY(QColor color MEMBER _color NOTIFY changed FINAL)

public:
    explicit LiveWaveformPainter(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QList<double> _levels;
    QColor _color;
};

}  // namespace ostrel
