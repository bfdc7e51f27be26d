#pragma once

#include "core/l10n/catalogue.h"
#include "features/chat/voice/voice_session.h"

namespace ostrel {

class NutzerAnalyse;
class Overlays;

/// Why recording could not start, in the user's words.
QString voiceStartMessage(Strings strings, const VoiceStartException& exception);

void showVoiceIssue(Overlays& overlays, const VoiceIssue& issue);

/// Records a failure in the usage log.
void logVoiceIssue(NutzerAnalyse& analyse, const VoiceIssue& issue);

}  // namespace ostrel
