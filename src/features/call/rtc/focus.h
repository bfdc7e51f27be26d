#pragma once

#include <QString>
#include <QUrl>

#include "base/error.h"
#include "base/json.h"
#include "matrix/ids.h"

namespace ostrel::call {

/// A media server as a homeserver announces it: the address of its token service.
struct LivekitFocus {
    QString livekitServiceUrl;  ///< https (or http on this machine), without a trailing "/"

    /// Its entry in a membership's "foci_preferred".
    Json toMembershipJson(const matrix::RoomId& alias) const;

    bool operator==(const LivekitFocus&) const = default;
};

/// The valid foci of a discovery document ("/.well-known/matrix/client"), in its order.
QList<LivekitFocus> parseRtcFoci(JsonView document);
/// One entry of "org.matrix.msc4143.rtc_foci" or "foci_preferred", or none.
std::optional<LivekitFocus> parseFocus(JsonView entry);

enum class CallSetupError { tokenFailed, connectFailed, noPermission };

/// Joining a call failed.
class CallSetupException : public Error {
public:
    CallSetupException(CallSetupError error, const QString& cause);
    CallSetupError error() const { return _error; }
    const QString& cause() const { return _cause; }

private:
    CallSetupError _error;
    QString _cause;
};

/// Where and with what a call's media room is entered.
struct SfuCredentials {
    QString jwt;
    QUrl url;

    bool operator==(const SfuCredentials&) const = default;
};

/// The body of the request to the token service ("<focus>/sfu/get").
Json sfuGetRequestBody(const QString& deviceId, JsonView openIdToken, const matrix::RoomId& room);
/// The token service's answer, or none when it does not fit.
std::optional<SfuCredentials> parseSfuResponse(JsonView reply);

}  // namespace ostrel::call
