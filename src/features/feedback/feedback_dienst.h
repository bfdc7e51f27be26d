#pragma once

#include "base/task.h"
#include "features/feedback/feedback_einstellungen.h"
#include "features/feedback/fehlermeldung.h"

namespace ostrel {

class Clock;
class MainWindow;
class NutzerAnalyse;

/// Builds reports from what the program keeps in memory: the usage log, the console and the environment.
class FeedbackDienst {
public:
    static constexpr std::size_t kLetzteEreignisse = 50;

    FeedbackDienst(NutzerAnalyse& analyse, MainWindow& window, Clock& clock,
                   FeedbackEinstellungen einstellungen)
        : _analyse(analyse), _window(window), _clock(clock), _einstellungen(std::move(einstellungen)) {}

    MeldeUmgebung umgebungLesen() const;

    /// The report of the sheet, from all of the log and the console. It is built and redacted on a worker.
    Task<FeedbackBericht> erzeugeBericht(MeldeAnlass anlass, QString eigeneNutzerId, QString route) const;

    /// Oldest first.
    std::vector<AnalyseEreignis> letzteEreignisse() const;

    const FeedbackEinstellungen& einstellungen() const { return _einstellungen; }
    NutzerAnalyse& analyse() const { return _analyse; }
    Clock& clock() const { return _clock; }

private:
    NutzerAnalyse& _analyse;
    MainWindow& _window;
    Clock& _clock;
    FeedbackEinstellungen _einstellungen;
};

extern const Provider<FeedbackDienst> feedbackDienstProvider;

/// Builds and indents a report on a worker.
Task<FeedbackBericht> baueBerichtNebenher(MeldeAnlass anlass, QString eigeneNutzerId,
                                          std::vector<AnalyseEreignis> ereignisse,
                                          std::vector<ProtokollZeile> zeilen, QString route,
                                          MeldeUmgebung umgebung, QDateTime jetzt, MeldeOptionen optionen);

}  // namespace ostrel
