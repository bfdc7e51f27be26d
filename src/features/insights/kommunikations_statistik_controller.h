#pragma once

#include <QObject>

#include "base/provider.h"
#include "base/task.h"
#include "features/insights/kommunikations_statistik.h"

namespace ostrel {

class ActiveClient;
class Clock;
class InsightsAktivController;

/// The statistics of the active account, computed on demand and kept for the run. They are dropped when the
/// insights are switched off and when another account becomes active; of two computations the later wins.
class KommunikationsStatistikController : public QObject {
    Q_OBJECT

public:
    enum class Stand { keine, laedt, fehler, daten };

    KommunikationsStatistikController(InsightsAktivController& aktiv, ActiveClient& client, Clock& clock);

    Stand stand() const { return _stand; }
    const std::optional<KommunikationsStatistik>& statistik() const { return _statistik; }
    const QString& fehler() const { return _fehler; }

    /// Does nothing while the insights are off.
    Task<> berechnen();
    void verwerfen();

signals:
    void changed();

private:
    InsightsAktivController& _aktiv;
    ActiveClient& _client;
    Clock& _clock;
    Stand _stand = Stand::keine;
    std::optional<KommunikationsStatistik> _statistik;
    QString _fehler;
    int _lauf = 0;
};

extern const Provider<KommunikationsStatistikController> kommunikationsStatistikProvider;

}  // namespace ostrel
