#pragma once

#include <QString>

#include "base/provider.h"

namespace ostrel {

/// Where reports go, as whoever builds Ostrel decides.
struct FeedbackEinstellungen {
    /// The server name of the operator's homeserver, which runs the report endpoint. Empty: none.
    QString betreiberHost;
    /// The Matrix user id that receives a report as a direct message. Empty: nobody does.
    QString empfaenger;
};

extern const Provider<FeedbackEinstellungen> feedbackEinstellungenProvider;

}  // namespace ostrel
