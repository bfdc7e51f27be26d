#pragma once

#include <memory>
#include <optional>

#include "base/provider.h"
#include "base/task.h"
#include "core/ports/composer_access.h"
#include "core/ports/port.h"

namespace ostrel {

/// What earlier features may ask of the AI assistant.
class AiPort : public Port {
    Q_OBJECT

public:
    /// Whether a service is set up and may be used from this device.
    virtual bool isConfigured() const { return false; }
    /// The model in use, while `isConfigured`.
    virtual std::optional<QString> model() const { return std::nullopt; }

    /// Shows the translation of `text`; finishes when the dialog closes.
    virtual Task<> showTranslation(QString /*text*/) { co_return; }
    /// Null while the composer is to offer no suggestions.
    virtual std::unique_ptr<ComposerSuggestions> makeSuggestions(ComposerAccess&) { return nullptr; }
};

extern const Provider<AiPort> aiPortProvider;

}  // namespace ostrel
