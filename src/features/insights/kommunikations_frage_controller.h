#pragma once

#include <QObject>
#include <QQmlEngine>

#include "base/task.h"
#include "matrix/forward.h"

namespace ostrel {

class AiSettingsController;
class KommunikationsStatistikController;
class Router;

/// The box that asks the AI service about one's own communication, from the statistics shown and short
/// excerpts of the most active chats.
class KommunikationsFrageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool konfiguriert READ konfiguriert NOTIFY changed FINAL)
    Q_PROPERTY(bool kannEinstellungenOeffnen READ kannEinstellungenOeffnen CONSTANT FINAL)
    Q_PROPERTY(bool beschaeftigt READ beschaeftigt NOTIFY changed FINAL)
    Q_PROPERTY(QString antwort READ antwort NOTIFY changed FINAL)
    Q_PROPERTY(QString fehler READ fehler NOTIFY changed FINAL)

public:
    static constexpr int kMaxTokens = 900;
    static constexpr int kRetries = 2;
    static constexpr auto kZeitlimit = std::chrono::seconds(45);

    KommunikationsFrageController(AiSettingsController& ai, KommunikationsStatistikController& statistik,
                                  matrix::Client& client, Router& router);

    bool konfiguriert() const;
    bool kannEinstellungenOeffnen() const;
    bool beschaeftigt() const { return _beschaeftigt; }
    const QString& antwort() const { return _antwort; }
    const QString& fehler() const { return _fehler; }

    /// Ignored when blank or while a question runs.
    Q_INVOKABLE Detached fragen(QString frage);
    Q_INVOKABLE void oeffneEinstellungen();

signals:
    void changed();

private:
    AiSettingsController& _ai;
    KommunikationsStatistikController& _statistik;
    matrix::Client& _client;
    Router& _router;
    bool _beschaeftigt = false;
    QString _antwort;
    QString _fehler;
};

}  // namespace ostrel
