#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "base/provider.h"
#include "base/task.h"
#include "core/view/view.h"

namespace ostrel {

class ChatController;
class ComposerField;

/// Speech to text for one composer. It writes into the field itself.
class ComposerDictation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool available READ isAvailable NOTIFY changed)
    Q_PROPERTY(bool idle READ isIdle NOTIFY changed)
    Q_PROPERTY(ostrel::View button READ button CONSTANT)

public:
    virtual bool isAvailable() const = 0;
    virtual bool isIdle() const = 0;
    /// What stands in the bar when that is wide enough, or while a dictation runs.
    virtual View button() const = 0;
    virtual void toggle() = 0;

signals:
    void changed();
};

/// Suggested replies for one composer.
class ComposerSuggestions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool available READ isAvailable NOTIFY changed)
    Q_PROPERTY(ostrel::View chips READ chips CONSTANT)

public:
    virtual bool isAvailable() const = 0;
    /// What stands above the bar if the user wants suggestions without asking.
    virtual View chips() const = 0;
    /// Lets the user choose one in a sheet.
    Q_INVOKABLE virtual void suggest() = 0;

signals:
    void changed();
    /// The text is to replace the field's.
    void chosen(const QString& text);
};

/// What later features add to the composer; `app/` fills it. The composer offers nothing that is left empty.
struct ComposerSlots {
    std::function<std::unique_ptr<ComposerDictation>(ChatController&, ComposerField&)> makeDictation;
    std::function<std::unique_ptr<ComposerSuggestions>(ChatController&, ComposerField&)> makeSuggestions;
    /// Takes the place of the emoji sheet. It sends a sticker or a GIF itself, and yields an emoji for the
    /// field.
    std::function<Task<std::optional<QString>>(ChatController&)> openMediaPicker;
};

extern const Provider<ComposerSlots> composerSlotsProvider;

}  // namespace ostrel
