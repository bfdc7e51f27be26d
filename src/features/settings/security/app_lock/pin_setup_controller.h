#pragma once

#include <functional>

#include "core/l10n/catalogue.h"
#include "core/overlays/overlay_controller.h"

namespace ostrel {

/// The dialog in which a new PIN is typed twice.
class PinSetupController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString title READ title NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY textsChanged FINAL)

public:
    /// `title` in the window's language.
    explicit PinSetupController(std::function<QString(Strings)> title);

    QString title() const { return _title(Strings::current()); }
    QString error() const;

    /// What a field keeps of `typed`: its digits, as many as the lock screen takes.
    Q_INVOKABLE QString admit(const QString& typed);
    Q_INVOKABLE void submit(const QString& pin, const QString& repeated);

    /// Empty if the dialog was dismissed.
    const QString& pin() const { return _pin; }

signals:
    /// The error or the window's language has changed.
    void textsChanged();

private:
    enum class Problem { none, tooShort, differ };

    void setProblem(Problem problem);

    std::function<QString(Strings)> _title;
    Problem _problem = Problem::none;
    QString _pin;
};

}  // namespace ostrel
