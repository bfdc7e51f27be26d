#pragma once

#include <optional>
#include <stop_token>

#include <QUrl>

#include "base/task.h"
#include "matrix/forward.h"

namespace ostrel {

class HttpClient;

/// The account through which a report reaches the operator's endpoint.
struct Absender {
    QUrl homeserver;
    QString zugangsToken;
    QString nutzerId;
};

/// The account, if it is on the operator's homeserver and signed in; else reports cannot go to the endpoint.
std::optional<Absender> absenderFuer(const matrix::Client& client, const QString& betreiberHost);

/// What the endpoint answered. No status: no answer arrived.
struct RoheAntwort {
    QString koerper;
    std::optional<int> status;
};

struct GepruefteAntwort {
    bool quittiert = false;
    std::optional<int> status;
};

/// Whether the answer says that the report arrived, now or within the server's duplicate window.
bool istQuittung(int status, const QString& koerper);

/// The client of the homeserver's report endpoint. It never throws, and never retries.
class FehlermeldungVersand {
public:
    static constexpr auto kZeitlimit = std::chrono::seconds(30);
    /// A receipt is a few bytes, and the answer is read whole.
    static constexpr qint64 kMaxAntwort = qint64{64} << 10;

    explicit FehlermeldungVersand(HttpClient& http) : _http(http) {}

    static QUrl endpunkt(QUrl homeserver);

    /// `body` as `kodiereMeldung` makes it. A stop aborts the request, which then had no answer.
    Task<RoheAntwort> postenRoh(Absender absender, QByteArray body, std::stop_token stop = {});
    Task<GepruefteAntwort> posten(Absender absender, QByteArray body, std::stop_token stop = {});

private:
    HttpClient& _http;
};

}  // namespace ostrel
