#pragma once

#include <memory>
#include <optional>

#include "base/provider.h"
#include "core/ports/composer_access.h"
#include "core/ports/port.h"
#include "core/view/view.h"
#include "matrix/event.h"

namespace ostrel {

/// What earlier features may ask of transcription.
class TranscriptionPort : public Port {
    Q_OBJECT

public:
    /// What stands under the bubble of a sent voice message of the active account.
    virtual View voiceTranscript(const matrix::EventPtr&) { return {}; }
    /// Null while the composer is to offer no dictation.
    virtual std::unique_ptr<ComposerDictation> makeDictation(ComposerAccess&) { return nullptr; }
    /// The finished transcript of a voice message of the active account, as far as it is known now.
    virtual std::optional<QString> cachedText(const matrix::EventId&) const { return std::nullopt; }
    /// The voice block of the AI settings page.
    virtual View voiceSettings() { return {}; }
};

extern const Provider<TranscriptionPort> transcriptionPortProvider;

}  // namespace ostrel
