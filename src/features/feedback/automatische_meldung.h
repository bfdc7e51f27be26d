#pragma once

#include <deque>
#include <functional>
#include <map>

#include <QObject>

#include "base/clock.h"
#include "core/analyse/analyse_ereignis.h"
#include "features/feedback/feedback_einstellungen.h"
#include "features/feedback/fehlermeldung.h"
#include "features/feedback/fehlermeldung_versand.h"
#include "matrix/forward.h"

namespace ostrel {

class FeedbackDienst;
class NutzerAnalyse;
class PreferenceStore;

/// Limits how often something is reported: a few times per run, not in quick succession, and one key only
/// once within `sperre`.
class MeldeDrossel {
public:
    static constexpr int kMax = 3;
    static constexpr Duration kAbstand = 60s;

    explicit MeldeDrossel(Duration sperre = 24h, std::map<QString, qint64> gemeldet = {})
        : _sperre(sperre), _gemeldet(std::move(gemeldet)) {}

    bool darf(const QString& key, const QDateTime& jetzt) const;
    void vermerke(const QString& key, const QDateTime& jetzt);

    /// Key → the time of its last report, in milliseconds since the epoch.
    const std::map<QString, qint64>& gemeldet() const { return _gemeldet; }

private:
    Duration _sperre;
    std::map<QString, qint64> _gemeldet;
    int _anzahl = 0;
    std::optional<QDateTime> _zuletzt;
};

/// Counts server errors by endpoint: the third within ten minutes is worth a report.
class ServerfehlerZaehler {
public:
    static constexpr int kSchwelle = 3;
    static constexpr Duration kZeitfenster = 600s;

    /// True exactly when this error makes it three within the window.
    bool zaehle(const QString& endpunkt, const QDateTime& jetzt);

private:
    std::map<QString, std::deque<QDateTime>> _zeiten;
};

/// Whether an uncaught error deserves a report: not a silent one, nor a lost connection or a cancellation.
bool istMeldewuerdig(const AnalyseEreignis& ereignis);

/// The method and the URL's path with every id, number and version replaced by "*". Throws on an invalid
/// percent-encoding.
QString endpunktSchluessel(const QString& methode, const QString& adresse);

/// Reports uncaught errors and repeated server errors without the user's help, through the operator's
/// endpoint only, within strict throttles that hold across restarts.
class AutomatischeMeldung : public QObject {
    Q_OBJECT

public:
    static constexpr Duration kHinweisSperre = 1h;
    static constexpr Duration kNachholPause = 15s;

    struct Dienste {
        NutzerAnalyse& analyse;
        PreferenceStore& preferences;
        Clock& clock;
        FeedbackDienst& dienst;
        HttpClient& http;
    };

    explicit AutomatischeMeldung(Dienste dienste);

    /// Loads the throttle, listens to the log's incidents and takes those from before. Once only.
    void starten();
    /// The account to report with; the first call also schedules the incidents from before `starten`.
    void setClientQuelle(std::function<matrix::Client*()> quelle);
    /// The diagnostics switch.
    bool aktiv() const;

signals:
    /// The hint snack is due; `gesendet` when the endpoint gave a receipt.
    void hinweisFaellig(bool gesendet);

private:
    void beiVorfall(const AnalyseEreignis& vorfall);
    /// The throttle's key of a server error that is due for a report.
    std::optional<QString> faelligerServerfehler(const AnalyseEreignis& vorfall, const QDateTime& jetzt);
    Task<> hinweisNach(Task<bool> ausgang);
    Task<bool> melden(MeldeAnlass anlass, AnalyseEreignis vorfall, QString key, QDateTime jetzt);
    Task<bool> senden(MeldeAnlass anlass, AnalyseEreignis vorfall, QString key, Absender absender);

    Dienste _dienste;
    FehlermeldungVersand _versand;
    bool _gestartet = false;
    MeldeDrossel _sendeDrossel;
    MeldeDrossel _hinweisDrossel{kHinweisSperre};
    ServerfehlerZaehler _serverfehler;
    std::function<matrix::Client*()> _clientQuelle;
    std::vector<AnalyseEreignis> _frueh;
    Timer _nachholen;
};

extern const Provider<AutomatischeMeldung> automatischeMeldungProvider;

}  // namespace ostrel
