#pragma once

#include <QObject>

#include "base/provider.h"
#include "base/task.h"
#include "features/feedback/feedback_sheet_controller.h"
#include "features/feedback/fehlermeldung.h"

namespace ostrel {

class LockState;
class MainWindow;

/// Opens the report sheet, with a screenshot taken before it covers anything.
class FehlerMelden : public QObject {
public:
    struct Dienste {
        FeedbackSheetController::Dienste blatt;
        MainWindow& window;
    };

    explicit FehlerMelden(Dienste dienste) : _dienste(dienste) {}

    /// Finishes when the sheet closes. While one is open, another does not open.
    Task<> oeffne(MeldeAnlass anlass = MeldeAnlass::knopf);

    /// The snack that follows an uncaught error, with a way to report it.
    Detached zeigeHinweis(bool gesendet);

private:
    Dienste _dienste;
    bool _offen = false;
};

extern const Provider<FehlerMelden> fehlerMeldenProvider;

}  // namespace ostrel
