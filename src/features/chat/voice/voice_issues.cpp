/*
 * Turns the issues a voice session reports into a snack for the user and an entry in the usage
 * log. Both paths branch on the variant's type, and look inside the stored exception where its
 * type changes the wording. Neither keeps any state, so they can be called in either order.
 */
#include "features/chat/voice/voice_issues.h"

#include "core/analyse/nutzer_analyse.h"
#include "core/overlays/overlays.h"
#include "core/utils/describe_error.h"
#include "features/chat/voice/voice_content.h"
#include "features/chat/voice/voice_strings.h"
#include "platform/microphone.h"

namespace ostrel {
namespace {

// The type of a stored exception can only be tested by throwing it again. `error` must not be
// null, and an exception that isn't a `std::exception` passes through to the caller.
template <typename Failure>
bool isFailureOfType(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return dynamic_cast<const Failure*>(&failure) != nullptr;
    }
}

const char* nameOf(VoiceStartFailure failure) {
    switch (failure) {
        case VoiceStartFailure::permissionDenied: return "permissionDenied";
        case VoiceStartFailure::unsupported: return "unsupported";
        case VoiceStartFailure::failed: return "failed";
    }
    Q_UNREACHABLE();
}

}  // namespace

// A missing microphone has no failure value of its own: it arrives as `failed` and is recognised
// by its cause, which then becomes the reason inside the general "could not start" text.
QString voiceStartMessage(Strings strings, const VoiceStartException& exception) {
    const VoiceStrings texts(strings);
    switch (exception.failure) {
        case VoiceStartFailure::permissionDenied: return texts.permissionDenied();
        case VoiceStartFailure::unsupported: return texts.unsupported();
        case VoiceStartFailure::failed:
            return texts.couldNotStart(isFailureOfType<NoMicrophoneError>(exception.cause)
                                           ? texts.noMicrophone()
                                           : describeError(exception.cause, strings));
    }
    Q_UNREACHABLE();
}

// Only a failed send is shown as an error, together with its exception; the other two are plain
// information.
void showVoiceIssue(Overlays& overlays, const VoiceIssue& issue) {
    const VoiceStrings texts;
    if (const auto* start = std::get_if<VoiceStartFailed>(&issue)) {
        overlays.showInfoSnack(voiceStartMessage(Strings::current(), start->exception));
    } else if (const auto* send = std::get_if<VoiceSendFailed>(&issue)) {
        overlays.showErrorSnack(send->error, isFailureOfType<VoiceNotSentException>(send->error)
                                                 ? texts.notSent()
                                                 : texts.notSentBecause(describeError(send->error)));
    } else {
        overlays.showInfoSnack(texts.tooShort());
    }
}

// A recording that was too short is not logged, as nothing failed. For a failed start the
// underlying cause is logged, not the exception wrapped around it.
void logVoiceIssue(NutzerAnalyse& analyse, const VoiceIssue& issue) {
    const QString area = "sprachnachricht";
    if (const auto* start = std::get_if<VoiceStartFailed>(&issue)) {
        analyse.meldeBehandelt(
            area, start->exception.cause,
            Json::object({{"art", "aufnahme"}, {"grund", nameOf(start->exception.failure)}}));
    } else if (const auto* send = std::get_if<VoiceSendFailed>(&issue)) {
        analyse.meldeBehandelt(area, send->error, Json::object({{"art", "senden"}}));
    }
}

}  // namespace ostrel
