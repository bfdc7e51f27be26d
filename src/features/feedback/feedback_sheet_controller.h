#pragma once

#include "core/media/picture_view.h"
#include "core/overlays/overlay_controller.h"
#include "features/feedback/fehlermeldung.h"

namespace ostrel {

class ActiveClient;
class FeedbackDienst;
class FeedbackStrings;
struct FeedbackEinstellungen;
class FeedbackSpeicher;
class Jobs;
class Overlays;
struct FeedbackAblageAntwort;

/// How a report made on the sheet can leave, as the sheet explains it before anything is pressed.
struct Sendeweg {
    QString text;
    /// Whether "Send report" can work at all; else it is not offered.
    bool kannSenden = false;
};

/// From a build's settings, and whether the active account may post to the operator's endpoint.
Sendeweg sendeweg(const FeedbackEinstellungen& einstellungen, bool zumEndpunkt, const FeedbackStrings& texte);

/// The sheet in which a user writes, reviews and sends, saves or shares a report. The report is built as the
/// sheet opens, and what it shows is what goes. Sending is a job of the account, which goes on when the sheet
/// is closed and tells its outcome whatever screen is open by then.
class FeedbackSheetController : public OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool isIdea READ isIdea WRITE setIdea NOTIFY changed FINAL)
    Q_PROPERTY(QString beschreibung MEMBER _beschreibung NOTIFY changed FINAL)
    Q_PROPERTY(bool hatFoto READ hatFoto CONSTANT FINAL)
    Q_PROPERTY(ostrel::EncodedPicture foto READ foto CONSTANT FINAL)
    /// Width by height of the screenshot.
    Q_PROPERTY(qreal fotoSeitenverhaeltnis READ fotoSeitenverhaeltnis CONSTANT FINAL)
    Q_PROPERTY(bool mitFoto READ mitFoto WRITE setMitFoto NOTIFY changed FINAL)
    Q_PROPERTY(bool beschaeftigt READ beschaeftigt NOTIFY changed FINAL)
    Q_PROPERTY(bool berichtFertig READ berichtFertig NOTIFY changed FINAL)
    /// The lines of "What gets sent".
    Q_PROPERTY(QStringList gesendetZeilen READ gesendetZeilen NOTIFY changed FINAL)
    /// How the report travels from the active account; says so when it cannot be sent from here.
    Q_PROPERTY(QString weg READ weg CONSTANT FINAL)
    /// Whether this build and account have a way to send it: else "Send report" is not offered.
    Q_PROPERTY(bool kannSenden READ kannSenden CONSTANT FINAL)

public:
    struct Dienste {
        FeedbackDienst& dienst;
        FeedbackSpeicher& speicher;
        Overlays& overlays;
        ActiveClient& client;
        Jobs& jobs;
    };

    FeedbackSheetController(Dienste dienste, MeldeAnlass anlass, QString route,
                            std::optional<QByteArray> png);

    bool isIdea() const { return _kategorie == MeldeKategorie::idee; }
    void setIdea(bool idea);
    bool hatFoto() const { return _png.has_value(); }
    /// Keyed by its content, so that no other screenshot's decoded picture stands in for it.
    EncodedPicture foto() const {
        const QByteArray png = _png.value_or(QByteArray());
        return {"feedback-" + QString::number(qHash(png), 16), png};
    }
    qreal fotoSeitenverhaeltnis() const { return _seitenverhaeltnis; }
    bool mitFoto() const { return _mitFoto; }
    void setMitFoto(bool mitFoto);
    bool beschaeftigt() const { return _beschaeftigt; }
    bool berichtFertig() const { return _bericht.has_value(); }
    QStringList gesendetZeilen() const;
    const QString& betreiberHost() const;
    QString weg() const;
    bool kannSenden() const;

    Q_INVOKABLE void senden() {
        if (kannSenden()) ausfuehren(Aktion::senden).detach();
    }
    Q_INVOKABLE void speichern() { ausfuehren(Aktion::speichern).detach(); }
    Q_INVOKABLE void teilen() { ausfuehren(Aktion::teilen).detach(); }

    /// The report as built, for tests; none until then.
    const std::optional<FeedbackBericht>& bericht() const { return _bericht; }

signals:
    void changed();

private:
    enum class Aktion { senden, speichern, teilen };

    /// The account is on the operator's homeserver and signed in, so that the endpoint takes its report.
    bool gehtZumEndpunkt() const;

    Task<> bauen(MeldeAnlass anlass, QString route);
    Task<> ausfuehren(Aktion aktion);
    /// Busy until the job of sending ends.
    void reicheEin(FeedbackBericht bericht);
    Task<FeedbackAblageAntwort> lauf(Aktion aktion, FeedbackBericht bericht);
    void zeige(const FeedbackAblageAntwort& antwort);
    void setBeschaeftigt(bool beschaeftigt);

    Dienste _dienste;
    std::optional<QByteArray> _png;
    qreal _seitenverhaeltnis = 1;
    MeldeKategorie _kategorie = MeldeKategorie::fehler;
    QString _beschreibung;
    bool _mitFoto;
    bool _beschaeftigt = false;
    std::optional<FeedbackBericht> _bericht;
    std::optional<Task<FeedbackBericht>> _bau;
};

}  // namespace ostrel
