#pragma once

#include "core/overlays/overlay_controller.h"

namespace ostrel {

/// The dialog in which a new PIN is typed twice.
class PinSetupController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString title MEMBER _title CONSTANT FINAL)
    Q_PROPERTY(QString error MEMBER _error NOTIFY errorChanged FINAL)

public:
    explicit PinSetupController(QString title) : _title(std::move(title)) {}

    /// What a field keeps of `typed`: its digits, as many as the lock screen takes.
    Q_INVOKABLE QString admit(const QString& typed);
    Q_INVOKABLE void submit(const QString& pin, const QString& repeated);

    /// Empty if the dialog was dismissed.
    const QString& pin() const { return _pin; }

signals:
    void errorChanged();

private:
    void setError(const QString& error);

    QString _title;
    QString _error;
    QString _pin;
};

}  // namespace ostrel
