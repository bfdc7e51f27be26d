/*
 * Posts a finished report to the operator's homeserver and judges the answer. absenderFuer first
 * decides whether the account can be used and captures what a request needs; postenRoh then sends
 * and hands back body and status, and posten reduces these to a receipt check through istQuittung.
 * An exception while sending or decoding does not leave postenRoh: it becomes an answer without
 * status.
 */
#include "features/feedback/fehlermeldung_versand.h"

#include <QStringDecoder>

#include "base/http_client.h"
#include "base/json.h"
#include "core/prefs/sync/settings_sync_switch.h"
#include "matrix/api/api.h"
#include "matrix/client.h"

namespace ostrel {
namespace {

/// By the charset that the answer names; JSON without one is UTF-8, anything else Latin-1.
QString entschluesselt(const HttpResponse& antwort) {
    const QByteArray typ = antwort.headers.value("content-type").toLower();
    QByteArray zeichensatz;
    // The 8 skips "charset=" itself. From application/json; charset="UTF-8", lowercased above,
    // this leaves utf-8: later parameters and the quotes are dropped.
    if (const qsizetype stelle = typ.indexOf("charset="); stelle >= 0)
        zeichensatz = typ.mid(stelle + 8).split(';').first().trimmed().replace('"', "");
    if (zeichensatz.isEmpty()) zeichensatz = typ.contains("json") ? "utf-8" : "iso-8859-1";
    QStringDecoder decoder(zeichensatz.constData());
    if (!decoder.isValid()) throw Error("unknown charset " + QString::fromLatin1(zeichensatz));
    QString text = decoder.decode(antwort.body);
    if (decoder.hasError()) throw Error("undecodable answer");
    return text;
}

}  // namespace

std::optional<Absender> absenderFuer(const matrix::Client& client, const QString& betreiberHost) {
    const QString token = client.api().accessToken();
    if (!isOstrelAccount(client, betreiberHost) || token.isEmpty() || !client.isLoggedIn())
        return std::nullopt;
    return Absender{client.homeserver(), token, client.userId().toString()};
}

bool istQuittung(int status, const QString& koerper) {
    if (status != 202) return false;
    const auto json = Json::tryParse(koerper.toUtf8());
    if (!json || !json->view().isObject()) return false;
    const JsonView id = (*json)["id"];
    // A missing id is refused even when doppelt is true; a duplicate must carry an explicit null,
    // as in {"id":null,"doppelt":true}.
    if (!id.exists()) return false;
    if (id.isString()) return !id.toString().isEmpty();
    return id.isNull() && (*json)["doppelt"].asBool() == true;
}

QUrl FehlermeldungVersand::endpunkt(QUrl homeserver) {
    // Scheme, host and port stay those of the homeserver; path, query and fragment are replaced.
    homeserver.setPath("/_ostrel/v1/fehlermeldung");
    homeserver.setQuery(QString());
    homeserver.setFragment(QString());
    return homeserver;
}

// The parameters are taken by value so that the coroutine owns them while it is suspended.
Task<RoheAntwort> FehlermeldungVersand::postenRoh(Absender absender, QByteArray body, std::stop_token stop) {
    try {
        const HttpResponse antwort = co_await _http.send({
            .method = "POST",
            .url = endpunkt(absender.homeserver),
            .headers = {{"Authorization", "Bearer " + absender.zugangsToken.toUtf8()},
                        {"Content-Type", "application/json; charset=utf-8"}},
            .body = std::move(body),
            .totalTimeout = kZeitlimit,
            .maxBodyBytes = kMaxAntwort,
            .abort = std::move(stop),
        });
        co_return RoheAntwort{entschluesselt(antwort), antwort.status};
    } catch (const std::exception&) {
        co_return RoheAntwort{};
    }
}

Task<GepruefteAntwort> FehlermeldungVersand::posten(Absender absender, QByteArray body,
                                                    std::stop_token stop) {
    const RoheAntwort antwort = co_await postenRoh(std::move(absender), std::move(body), std::move(stop));
    // The status is tested first, since it must not be dereferenced when there was no answer.
    co_return GepruefteAntwort{antwort.status && istQuittung(*antwort.status, antwort.koerper),
                               antwort.status};
}

}  // namespace ostrel
