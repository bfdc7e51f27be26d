#pragma once

#include <exception>

#include <QStringList>

namespace ostrel {

/// A failure as the usage log sees it.
struct Fehler {
    Fehler(const std::exception& error);
    Fehler(const std::exception_ptr& error);
    /// For a failure that was never an exception.
    Fehler(QString text, QString typ = QStringLiteral("Error"))
        : typ(std::move(typ)), text(std::move(text)) {}

    QString typ;  ///< The name of its run-time type, without namespaces.
    QString text;
};

/// The first `zeilen` lines of a stack trace that are not blank.
QStringList stackKopf(const QString& stack, int zeilen = 30);

/// Sixteen hexadecimal digits that stay the same for one type of failure on one path through our own code.
QString fehlerFingerabdruck(const QString& typ, const QString& stack = {});

/// Whether a failure is an expected one, such as a lost connection or a cancelled request.
bool istHarmloserFehler(const QString& typ, const QString& text);
bool istHarmloseAusnahme(const Fehler& fehler);

/// `text`, or its first `laenge` characters and an ellipsis.
QString kuerze(const QString& text, qsizetype laenge);

}  // namespace ostrel
