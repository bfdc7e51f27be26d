#pragma once

#include <deque>

#include <QHash>
#include <QObject>

#include "base/clock.h"
#include "base/provider.h"
#include "core/analyse/analyse_ereignis.h"
#include "core/analyse/fehler.h"

namespace ostrel {

class PreferenceStore;

/// The usage log: which screens were visited and what went wrong, kept on this device. It sends nothing.
class NutzerAnalyse : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t kMaxEreignisse = 500;

    NutzerAnalyse(PreferenceStore& preferences, Clock& clock);
    ~NutzerAnalyse() override;

    struct FehlerUmstaende {
        QString stack;
        bool stumm = false;
    };

    /// An error that nothing caught. `quelle` is "zone", "plattform" or "rahmenwerk".
    void meldeFehler(const Fehler& fehler, const QString& quelle, const FehlerUmstaende& umstaende);
    void meldeFehler(const Fehler& fehler, const QString& quelle) { meldeFehler(fehler, quelle, {}); }

    /// A failure that was handled, redacted and at most once in five minutes:
    /// `meldeBehandelt("anhang", error, Json::object({{"art", "senden"}}))`.
    void meldeBehandelt(const QString& bereich, const Fehler& fehler, JsonView details = {},
                        const QString& stack = {});

    /// `adresse` has no query.
    void meldeHttpFehler(const QString& methode, int status, const QString& adresse);

    /// The path of the screen that is shown now.
    void meldeRoute(const QString& route);
    /// The path last given to `meldeRoute`; empty before.
    const QString& aktuelleRoute() const { return _route; }

    bool aktiv() const { return _aktiv; }
    /// Switching off also empties the log.
    void setAktiv(bool aktiv);

    /// Saves what the throttle has held back.
    void sichern();

    /// Oldest first.
    const std::deque<AnalyseEreignis>& ereignisse() const { return _ereignisse; }
    std::vector<AnalyseEreignis> httpFehler() const;
    int fehlerZahl() const;

    /// The first uncaught errors from before anybody listened to `vorfaelle`; each is handed out once.
    std::vector<AnalyseEreignis> fruehVorfaelleAbholen() { return std::exchange(_fruehVorfaelle, {}); }

signals:
    void changed();

    /// Every uncaught error and failed request, also while recording is off, in a later turn of the event
    /// loop.
    void vorfaelle(const ostrel::AnalyseEreignis& vorfall);

private:
    void laden();
    void speichern();
    void aufzeichnen(AnalyseEreignis ereignis);
    void veroeffentlichen(AnalyseEreignis vorfall);
    bool istWiederholung(const QString& schluessel);
    Json route() const { return _route.isEmpty() ? Json() : Json(_route); }

    PreferenceStore& _preferences;
    Clock& _clock;
    std::deque<AnalyseEreignis> _ereignisse;
    bool _aktiv = true;
    QString _route;
    Duration _routeSeit{};
    std::optional<Duration> _zuletztGespeichert;
    bool _speichernOffen = false;
    QHash<QString, Duration> _zuletztBehandelt;
    std::vector<AnalyseEreignis> _fruehVorfaelle;
};

extern const Provider<NutzerAnalyse> nutzerAnalyseProvider;

}  // namespace ostrel
