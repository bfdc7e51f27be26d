/*
 * Computes the statistics on request and holds them together with the state the screen shows.
 * Events are loaded first, then counted in the background, and the result is taken over only if
 * the run is still the latest. Discarding and starting anew both raise the run number, which is
 * how they overrule a computation that is under way.
 */
#include "features/insights/kommunikations_statistik_controller.h"

#include "base/worker.h"
#include "core/matrix/active_client.h"
#include "core/utils/describe_error.h"
#include "features/insights/insights_aktiv.h"

namespace ostrel {

const Provider<KommunikationsStatistikController> kommunikationsStatistikProvider([](ProviderScope& scope) {
    return std::make_shared<KommunikationsStatistikController>(
        scope.get(insightsAktivProvider), scope.get(clientProvider), scope.get(clockProvider));
});

KommunikationsStatistikController::KommunikationsStatistikController(InsightsAktivController& aktiv,
                                                                     ActiveClient& client, Clock& clock)
    : _aktiv(aktiv), _client(client), _clock(clock) {
    // Another account must neither see nor send the numbers of this one.
    connect(&client, &ActiveClient::switched, this, &KommunikationsStatistikController::verwerfen);
    // Only switching off matters here; switching on does not start a computation.
    connect(&aktiv, &InsightsAktivController::changed, this, [this] {
        if (!_aktiv.wert()) verwerfen();
    });
}

Task<> KommunikationsStatistikController::berechnen() {
    if (!_aktiv.wert()) co_return;
    // This run's own number. If a second call raises `_lauf` to 2 while run 1 waits, run 1 finds 1
    // != 2 on its return and leaves without touching state or signal.
    const int lauf = ++_lauf;
    _stand = Stand::laedt;
    _statistik.reset();
    emit changed();
    try {
        std::vector<KommunikationsEreignis> ereignisse =
            co_await ladeKommunikationsEreignisse(_client.client());
        // The events are moved into the task and the time is read before it starts, so the
        // background work touches no member of this object.
        KommunikationsStatistik statistik =
            co_await runInBackground([ereignisse = std::move(ereignisse), jetzt = _clock.now()] {
                return berechneKommunikationsStatistik(ereignisse, jetzt);
            });
        if (lauf != _lauf) co_return;
        _statistik = std::move(statistik);
        _stand = Stand::daten;
    } catch (const std::exception& error) {
        if (lauf != _lauf) co_return;
        // Not cleared by later runs, so the text has meaning only while `_stand` is `fehler`.
        _fehler = describeError(error);
        _stand = Stand::fehler;
    }
    emit changed();
}

void KommunikationsStatistikController::verwerfen() {
    // Comes before the early return and makes a running computation's result outdated.
    ++_lauf;
    if (_stand == Stand::keine) return;
    _stand = Stand::keine;
    _statistik.reset();
    emit changed();
}

}  // namespace ostrel
