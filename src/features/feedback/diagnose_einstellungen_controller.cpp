/*
 * Puts the two diagnostics switches and the self-test behind one object for QML. It keeps no copy
 * of the switches: reads and writes go straight to the services, whose change signals are passed
 * on as its own. Only the self-test has state here, a running flag and the last result, which
 * together choose the subtitle.
 */
#include "features/feedback/diagnose_einstellungen_controller.h"

#include "base/observable.h"
#include "core/analyse/nutzer_analyse.h"
#include "core/matrix/active_client.h"
#include "features/feedback/diagnose_senden.h"
#include "features/feedback/feedback_dienst.h"
#include "features/feedback/feedback_strings.h"

namespace ostrel {

DiagnoseEinstellungenController::DiagnoseEinstellungenController(Dienste dienste) : _dienste(dienste) {
    connect(&_dienste.senden, &DiagnoseSenden::changed, this, &DiagnoseEinstellungenController::changed);
    connect(&_dienste.analyse, &NutzerAnalyse::changed, this, &DiagnoseEinstellungenController::changed);
    // Subtitle and hint are built from the installed strings, so QML must read both again when
    // these change.
    connect(&Strings::installed(), &ObservableBase::changed, this, &DiagnoseEinstellungenController::changed);
}

bool DiagnoseEinstellungenController::sendenAktiv() const {
    return _dienste.senden.wert();
}

bool DiagnoseEinstellungenController::protokollAktiv() const {
    return _dienste.analyse.aktiv();
}

QString DiagnoseEinstellungenController::selbsttestUntertitel() const {
    const FeedbackStrings texte;
    if (_prueft) return texte.sending();
    return _ergebnis ? selbsttestText(*_ergebnis, Strings::current()) : texte.checkReportChainHint();
}

QString DiagnoseEinstellungenController::sendenHinweis() const {
    const FeedbackStrings texte;
    return betreiberHost().isEmpty() ? texte.noDiagnosticsInThisBuild()
                                     : texte.sendDiagnosticsHint(betreiberHost());
}

const QString& DiagnoseEinstellungenController::betreiberHost() const {
    return _dienste.dienst.einstellungen().betreiberHost;
}

void DiagnoseEinstellungenController::setSendenAktiv(bool aktiv) {
    _dienste.senden.setzen(aktiv);
}

void DiagnoseEinstellungenController::setProtokollAktiv(bool aktiv) {
    _dienste.analyse.setAktiv(aktiv);
}

Detached DiagnoseEinstellungenController::pruefen() {
    // A second press during a run does nothing. The flag is set before the first co_await, so no
    // other call can slip in between.
    if (_prueft) co_return;
    _prueft = true;
    _ergebnis.reset();
    emit changed();
    const SelbsttestErgebnis ergebnis = co_await ostrel::pruefeMeldekette(
        _dienste.dienst, _dienste.http, _dienste.client.client(), FeedbackStrings().selfTestDescription());
    // Flag and result are both set before the one signal, so QML never sees a finished run without
    // its result.
    _prueft = false;
    _ergebnis = ergebnis;
    emit changed();
}

}  // namespace ostrel
