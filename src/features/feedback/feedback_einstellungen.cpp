/*
 * Provides the report settings from the deployment constants of the build: the operator's
 * homeserver and the recipient of direct messages.
 */
#include "features/feedback/feedback_einstellungen.h"

#include "base/deployment.h"

namespace ostrel {

const Provider<FeedbackEinstellungen> feedbackEinstellungenProvider([](ProviderScope&) {
    return std::make_shared<FeedbackEinstellungen>(
        FeedbackEinstellungen{deployment::operatorHomeserver, deployment::feedbackRecipient});
});

}  // namespace ostrel
