/*
 * Exposes the diagnostics switches, the self-test and their texts to QML as read-only properties,
 * while changes go through the invokable methods. The properties that can change share one signal,
 * so a single emit makes every binding on them read again.
 */
#pragma once

#include <QObject>
#include <QQmlEngine>

#include "base/task.h"
#include "features/feedback/selbsttest.h"

namespace ostrel {

class ActiveClient;
class DiagnoseSenden;
class FeedbackDienst;
class HttpClient;
class NutzerAnalyse;

/// The section "Diagnostics" of the security page: the two switches and the self-test of the report chain.
class DiagnoseEinstellungenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool sendenAktiv READ sendenAktiv NOTIFY changed FINAL)
    Q_PROPERTY(bool protokollAktiv READ protokollAktiv NOTIFY changed FINAL)
    Q_PROPERTY(bool prueftGerade READ prueftGerade NOTIFY changed FINAL)
    Q_PROPERTY(QString selbsttestUntertitel READ selbsttestUntertitel NOTIFY changed FINAL)
    Q_PROPERTY(QString betreiberHost READ betreiberHost CONSTANT FINAL)
    /// When diagnostics are sent; says so when this build sends none.
    Q_PROPERTY(QString sendenHinweis READ sendenHinweis NOTIFY changed FINAL)

public:
    // References only: the five services must outlive the controller, which also calls them after
    // construction.
    struct Dienste {
        DiagnoseSenden& senden;
        NutzerAnalyse& analyse;
        FeedbackDienst& dienst;
        HttpClient& http;
        ActiveClient& client;
    };

    explicit DiagnoseEinstellungenController(Dienste dienste);

    bool sendenAktiv() const;
    bool protokollAktiv() const;
    bool prueftGerade() const { return _prueft; }
    QString selbsttestUntertitel() const;
    const QString& betreiberHost() const;
    QString sendenHinweis() const;

    Q_INVOKABLE void setSendenAktiv(bool aktiv);
    Q_INVOKABLE void setProtokollAktiv(bool aktiv);
    // QML gets no result from this call; the outcome arrives through `changed` and shows in
    // `selbsttestUntertitel`.
    Q_INVOKABLE Detached pruefen();

    const std::optional<SelbsttestErgebnis>& ergebnis() const { return _ergebnis; }

signals:
    void changed();

private:
    Dienste _dienste;
    bool _prueft = false;
    // Empty until the first run ends, and again while a further one is under way.
    std::optional<SelbsttestErgebnis> _ergebnis;
};

}  // namespace ostrel
