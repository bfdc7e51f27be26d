#pragma once

#include <QQuickPaintedItem>

namespace ostrel {

/// A QR code of `text`, black on white, in the smallest version that holds it, with error correction level L
/// and a quiet zone of `quietZone` pixels. Drawn with plain squares, so it needs no shader.
class QrCodeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(QrCode)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    Q_PROPERTY(qreal quietZone MEMBER _quietZone NOTIFY textChanged FINAL)

public:
    explicit QrCodeItem(QQuickItem* parent = nullptr);

    const QString& text() const { return _text; }
    void setText(const QString& text);

    void paint(QPainter* painter) override;

signals:
    void textChanged();

private:
    QString _text;
    qreal _quietZone = 10;
    /// Row by row, true for a dark module; empty when the text does not fit any version.
    std::vector<std::vector<bool>> _modules;
};

}  // namespace ostrel
