#pragma once

#include "core/ports/transcription_port.h"

namespace ostrel {

/// What earlier features reach of transcription: the transcript under a voice message, dictation in the
/// composer, and the voice block of the AI settings.
class TranscriptionFeaturePort final : public TranscriptionPort {
public:
    explicit TranscriptionFeaturePort(ProviderScope& scope) : _scope(scope) {}

    bool isInstalled() const override { return true; }
    View voiceTranscript(const matrix::EventPtr& event) override;
    View voiceSettings() override;
    std::optional<QString> cachedText(const matrix::EventId& event) const override;
    std::unique_ptr<ComposerDictation> makeDictation(ComposerAccess& composer) override;

private:
    ProviderScope& _scope;
};

}  // namespace ostrel
