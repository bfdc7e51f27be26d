#pragma once

#include <QQmlEngine>

#include "base/task.h"
#include "core/overlays/overlay_controller.h"

namespace ostrel {

class AiSettingsController;
class Overlays;

/// The dialog "Translation": one message in the language of the interface, with a button that copies it.
class TranslationDialogController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool translating READ isTranslating NOTIFY changed)
    /// What stands in the dialog once it is done: the translation, or why there is none.
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool failed READ hasFailed NOTIFY changed)
    Q_PROPERTY(bool canCopy READ canCopy NOTIFY changed)

public:
    /// Starts at once; closing the dialog drops a late result.
    TranslationDialogController(AiSettingsController& settings, Overlays& overlays, QString text);

    bool isTranslating() const { return _translating; }
    QString text() const { return _text; }
    bool hasFailed() const { return _failed; }
    bool canCopy() const { return _canCopy; }

    Q_INVOKABLE void copy();

signals:
    void changed();

private:
    Task<> translate(QString text);

    AiSettingsController& _settings;
    Overlays& _overlays;
    bool _translating = true;
    QString _text;
    bool _failed = false;
    bool _canCopy = false;
};

}  // namespace ostrel
