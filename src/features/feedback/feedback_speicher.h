#pragma once

#include <QObject>
#include <QPointer>

#include "base/task.h"
#include "core/l10n/catalogue.h"
#include "features/feedback/feedback_einstellungen.h"
#include "features/feedback/fehlermeldung.h"
#include "features/feedback/fehlermeldung_versand.h"
#include "matrix/forward.h"
#include "matrix/ids.h"

namespace ostrel {

class Clock;
class OstrelShare;

enum class FeedbackAblageErgebnis { gespeichert, geteilt, gesendet, abgebrochen, fehler };

/// How one action of the sheet ended.
struct FeedbackAblageAntwort {
    FeedbackAblageErgebnis ergebnis = FeedbackAblageErgebnis::abgebrochen;
    std::optional<QString> meldung;  ///< What to show for `fehler`.
    std::optional<QString> pfad;     ///< The saved file, for `gespeichert`.
    std::optional<QString> bild;     ///< The screenshot saved beside it.
};

/// The three ways out of the sheet: send, save, share. None of them throws.
class FeedbackSpeicher : public QObject {
public:
    FeedbackSpeicher(HttpClient& http, OstrelShare& share, Clock& clock, FeedbackEinstellungen einstellungen,
                     QString dokumente)
        : _versand(http),
          _share(share),
          _clock(clock),
          _einstellungen(std::move(einstellungen)),
          _dokumente(std::move(dokumente)) {}

    /// To the operator's endpoint when the account is on its homeserver; else, or when that gives no receipt,
    /// as an encrypted direct message. A refusal of the endpoint stops it; a stop aborts the request and
    /// yields `abgebrochen` before the direct message.
    Task<FeedbackAblageAntwort> einreichen(matrix::Client& client, FeedbackBericht bericht,
                                           std::optional<QByteArray> png, Strings strings,
                                           std::stop_token stop = {});
    /// As an encrypted direct message to the recipient, with the report as a file and the screenshot.
    Task<FeedbackAblageAntwort> senden(matrix::Client& client, FeedbackBericht bericht, Strings strings,
                                       std::optional<QByteArray> png);
    /// As "feedback-<time>.json" in the documents' folder "feedback", and the screenshot, when there is one,
    /// beside it as "feedback-<time>.png": the report itself never holds the picture.
    Task<FeedbackAblageAntwort> speichern(FeedbackBericht bericht, Strings strings,
                                          std::optional<QByteArray> png = std::nullopt);
    /// Saves, then hands the files to the system; the clipboard takes the report when that fails and
    /// `screen` exists.
    Task<FeedbackAblageAntwort> teilen(QPointer<QObject> screen, FeedbackBericht bericht, Strings strings,
                                       std::optional<QByteArray> png = std::nullopt);

private:
    Task<> sendeDirekt(matrix::Client& client, FeedbackBericht bericht, Strings strings,
                       std::optional<QByteArray> png);

    FehlermeldungVersand _versand;
    OstrelShare& _share;
    Clock& _clock;
    FeedbackEinstellungen _einstellungen;
    QString _dokumente;
};

extern const Provider<FeedbackSpeicher> feedbackSpeicherProvider;

/// The direct chat to which reports go: an encrypted one, joined if need be, else a new one.
Task<matrix::RoomId> verschluesselterDirektchat(matrix::Client& client, matrix::UserId empfaenger);

}  // namespace ostrel
