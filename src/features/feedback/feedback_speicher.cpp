/*
 * Delivers a finished report in one of three ways: over the network, into a folder, or through the
 * system's share function. einreichen posts it first and may fall back to senden, where
 * sendeDirekt puts text, JSON file and screenshot into an encrypted direct chat supplied by
 * verschluesselterDirektchat. teilen builds on speichern and shares the files it wrote. The inner
 * steps throw on failure; senden and speichern turn that into an answer of kind fehler with a text
 * to show.
 */
#include "features/feedback/feedback_speicher.h"

#include <QDir>
#include <QFileInfo>

#include "base/error.h"
#include "base/files.h"
#include "base/http_client.h"
#include "base/worker.h"
#include "core/share/ostrel_share.h"
#include "features/feedback/feedback_strings.h"
#include "matrix/account/account_data.h"
#include "matrix/client.h"
#include "matrix/event_types.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"
#include "matrix/rooms/rooms.h"
#include "matrix/timeline/outbox.h"
#include "platform/standard_folders.h"

namespace ostrel {
namespace {

const QString kDateiname = "ostrel-feedback.json";
const QString kBildname = "ostrel-bildschirmfoto.png";

FeedbackAblageAntwort fehler(QString meldung) {
    return {.ergebnis = FeedbackAblageErgebnis::fehler, .meldung = std::move(meldung)};
}

QString nachrichtenText(const FeedbackBericht& bericht, Strings strings) {
    const JsonView umgebung = bericht.meldung["umgebung"];
    QString text = FeedbackStrings(strings).sendFeedback() + " · Ostrel " + umgebung["fassung"].toString() +
                   " · " + umgebung["plattform"].toString() + " · " + bericht.meldung["kategorie"].toString();
    const QString beschreibung = bericht.meldung["beschreibung"].toString().trimmed();
    if (!beschreibung.isEmpty()) text += "\n\n" + beschreibung;
    return text;
}

// Turns a failed SendResult into an exception, so that the first failure in sendeDirekt skips the
// remaining messages and reaches the catch in senden.
Task<> gesendet(Task<matrix::SendResult> senden) {
    if (!co_await std::move(senden)) throw Error("not delivered");
}

// Windows allows no colons in file names, and a dot would look like the start of an extension: a
// time ending in T10:20:30.123 becomes T10-20-30-123.
QString dateiname(const QDateTime& jetzt) {
    return "feedback-" + isoLokal(jetzt).replace(u':', u'-').replace(u'.', u'-');
}

/// A chat that the recipient has left, though "m.direct" still names it, would take the report to nobody.
Task<bool> empfaengerIstDarin(matrix::Client& client, matrix::RoomId id, matrix::UserId empfaenger) {
    const matrix::Room* room = client.room(id);
    if (!room) co_return false;
    std::optional<matrix::Member> mitglied = room->members().find(empfaenger);
    // A fetch is tried only when find() has no entry and this account is joined; for an invitation
    // the check further down has to do with the invite itself.
    if (!mitglied && room->membership() == matrix::Membership::join) {
        mitglied = co_await room->members().fetch(empfaenger);
        // The room can vanish during the fetch, so the old pointer must not be used again.
        if (!(room = client.room(id))) co_return false;
    }
    if (mitglied) {
        const matrix::Membership stand = mitglied->membership;
        // A recipient who is invited but has not joined yet counts too, so the chat created for an
        // earlier report is reused instead of a second one being made.
        co_return stand == matrix::Membership::join || stand == matrix::Membership::invite;
    }
    // An invitation shows little of the room, but whoever sent it was in it.
    if (room->membership() != matrix::Membership::invite) co_return false;
    const matrix::EventPtr einladung = room->state(matrix::event_type::kMember, client.userId().toString());
    co_return einladung && einladung->sender == empfaenger;
}

}  // namespace

const Provider<FeedbackSpeicher> feedbackSpeicherProvider([](ProviderScope& scope) {
    return std::make_shared<FeedbackSpeicher>(
        scope.get(httpClientProvider), scope.get(ostrelShareProvider), scope.get(clockProvider),
        scope.get(feedbackEinstellungenProvider), scope.get(standardFoldersProvider).documents);
});

Task<matrix::RoomId> verschluesselterDirektchat(matrix::Client& client, matrix::UserId empfaenger) {
    // An unencrypted chat with the recipient would carry the report in the clear, so only encrypted ones
    // count.
    QList<matrix::RoomId> kandidaten;
    for (const matrix::Room* room : client.rooms().all()) {
        if (room->directPartner() == empfaenger && room->isEncrypted()) kandidaten.append(room->id());
    }
    std::optional<matrix::RoomId> eingeladen;
    for (const matrix::RoomId& id : std::as_const(kandidaten)) {
        if (!co_await empfaengerIstDarin(client, id, empfaenger)) continue;
        const matrix::Room* room = client.room(id);
        if (!room) continue;
        // A joined chat wins at once, whereas an invitation is only remembered: if the first
        // candidate is an invitation and the second is joined, the second is returned and the
        // invitation stays unanswered.
        if (room->membership() == matrix::Membership::join) co_return id;
        if (room->membership() == matrix::Membership::invite && !eingeladen) eingeladen = id;
    }
    if (eingeladen) co_return co_await client.rooms().join(eingeladen->toString());
    const matrix::RoomId id = co_await client.rooms().create(
        {.encryption = matrix::RoomEncryption::on,
         .invite = {empfaenger},
         .extra = Json::object({{"preset", "trusted_private_chat"}, {"is_direct", true}})});
    // is_direct informs the invited side; this account's own record of direct chats is account
    // data, which the client writes itself so that a later call can recognise the chat.
    co_await client.accountData().addDirectChat(empfaenger, id);
    co_return id;
}

Task<FeedbackAblageAntwort> FeedbackSpeicher::einreichen(matrix::Client& client, FeedbackBericht bericht,
                                                         std::optional<QByteArray> png, Strings strings,
                                                         std::stop_token stop) {
    GepruefteAntwort antwort;
    if (const auto absender = absenderFuer(client, _einstellungen.betreiberHost)) {
        // Encoding runs in the background, as Base64 and serialising a large report take time. The
        // closure takes copies, because bericht and png are still needed should the direct message
        // follow.
        QByteArray body = co_await runInBackground(
            [meldung = bericht.meldung, png] { return kodiereMeldung(mitBildschirmfoto(meldung, png)); });
        antwort = co_await _versand.posten(*absender, std::move(body), stop);
    }
    if (antwort.quittiert) co_return FeedbackAblageAntwort{.ergebnis = FeedbackAblageErgebnis::gesendet};
    // The receipt is checked before the stop: a report that arrived counts as sent even if the
    // user stopped meanwhile, while a stop without a receipt must not start the direct message.
    if (stop.stop_requested())
        co_return FeedbackAblageAntwort{.ergebnis = FeedbackAblageErgebnis::abgebrochen};

    const FeedbackStrings texte(strings);
    // With these three statuses the endpoint has turned the report down, so it is not sent by the
    // other route. A missing status becomes 0 and takes the default, as 404 or 500 do.
    switch (antwort.status.value_or(0)) {
        case 401: co_return fehler(texte.signInRejected());
        case 429: co_return fehler(texte.tooManyReports());
        case 403: co_return fehler(texte.reportRefused(403));
        default: co_return co_await senden(client, std::move(bericht), strings, std::move(png));
    }
}

Task<FeedbackAblageAntwort> FeedbackSpeicher::senden(matrix::Client& client, FeedbackBericht bericht,
                                                     Strings strings, std::optional<QByteArray> png) {
    const FeedbackStrings texte(strings);
    if (_einstellungen.empfaenger.isEmpty()) co_return fehler(texte.couldNotSend(texte.noRecipient()));
    try {
        co_await sendeDirekt(client, std::move(bericht), strings, std::move(png));
        co_return FeedbackAblageAntwort{.ergebnis = FeedbackAblageErgebnis::gesendet};
    } catch (const std::exception&) {
        co_return fehler(texte.couldNotSend(errorMessage(std::current_exception())));
    }
}

Task<> FeedbackSpeicher::sendeDirekt(matrix::Client& client, FeedbackBericht bericht, Strings strings,
                                     std::optional<QByteArray> png) {
    const matrix::RoomId id =
        co_await verschluesselterDirektchat(client, matrix::UserId(_einstellungen.empfaenger));
    // A chat just joined or created may not be in the local state yet; that ends the attempt with
    // an error instead of a wait.
    matrix::Room* room = client.room(id);
    if (!room) throw Error("room " + id.toString() + " not synced");
    matrix::Outbox& outbox = room->outbox();
    // Each message is awaited before the next, so the order is text, report, picture. If one
    // fails, those before it have already gone out.
    co_await gesendet(outbox.sendMessage(
        Json::object({{"msgtype", "m.text"}, {"body", nachrichtenText(bericht, strings)}})));
    co_await gesendet(outbox.sendFile(
        {.name = kDateiname, .bytes = bericht.json.toUtf8(), .mimeType = "application/json"}));
    if (png && !png->isEmpty())
        co_await gesendet(outbox.sendFile({.name = kBildname, .bytes = *png, .mimeType = "image/png"}));
}

Task<FeedbackAblageAntwort> FeedbackSpeicher::speichern(FeedbackBericht bericht, Strings strings,
                                                        std::optional<QByteArray> png) {
    const QString ordner = _dokumente.isEmpty() ? QString() : _dokumente + "/feedback";
    const QString name = dateiname(_clock.now());
    if (png && png->isEmpty()) png.reset();
    try {
        if (ordner.isEmpty()) throw FileError("no documents folder");
        auto [pfad, bild] = co_await runInBackground([ordner, name, inhalt = bericht.json.toUtf8(), png] {
            ensureFolder(ordner);
            QString stamm = ordner + u'/' + name;
            // A taken name gets a number from 2 upwards: name.json, name-2.json, name-3.json. The
            // picture uses the same stem, which keeps the two files recognisable as a pair.
            for (int nummer = 2; QFileInfo::exists(stamm + ".json"); ++nummer)
                stamm = ordner + u'/' + name + u'-' + QString::number(nummer);
            std::optional<QString> bild;
            if (png) {
                bild = stamm + ".png";
                // The picture is written first: if that fails, the exception leaves no JSON file
                // behind that would pass for a complete report.
                writeFileAtomically(*bild, *png);
            }
            writeFileAtomically(stamm + ".json", inhalt);
            return std::pair(stamm + ".json", bild);
        });
        co_return FeedbackAblageAntwort{.ergebnis = FeedbackAblageErgebnis::gespeichert,
                                        .pfad = std::move(pfad),
                                        .bild = std::move(bild)};
    } catch (const std::exception&) {
        co_return fehler(FeedbackStrings(strings).couldNotSave(errorMessage(std::current_exception())));
    }
}

Task<FeedbackAblageAntwort> FeedbackSpeicher::teilen(QPointer<QObject> screen, FeedbackBericht bericht,
                                                     Strings strings, std::optional<QByteArray> png) {
    const FeedbackAblageAntwort gespeichert = co_await speichern(std::move(bericht), strings, std::move(png));
    // If the screen has gone during the save, that is no failure; the answer gespeichert still
    // tells where the files are.
    if (gespeichert.ergebnis != FeedbackAblageErgebnis::gespeichert || !gespeichert.pfad || !screen)
        co_return gespeichert;
    const FeedbackStrings texte(strings);
    QStringList dateien{*gespeichert.pfad};
    if (gespeichert.bild) dateien.append(*gespeichert.bild);
    const ShareOutcome geteilt =
        co_await _share.shareFiles(screen, dateien, texte.copiedToClipboard(), texte.shareFeedback());
    co_return FeedbackAblageAntwort{.ergebnis = geteilt == ShareOutcome::success
                                                    ? FeedbackAblageErgebnis::geteilt
                                                    : FeedbackAblageErgebnis::abgebrochen};
}

}  // namespace ostrel
