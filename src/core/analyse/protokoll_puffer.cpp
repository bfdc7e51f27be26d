/*
 * Copies messages that pass through Qt's logging into one process-wide buffer, so that recent
 * output can be read back later. Once the handler is installed, a message is given a level,
 * shortened, stored under a mutex, and then passed on to the handler that was there before.
 * Reading returns a copy taken under the same mutex.
 */
#include "core/analyse/protokoll_puffer.h"

#include "core/analyse/fehler.h"

namespace ostrel {
namespace {

constexpr qsizetype kMaxLaenge = 2000;

QtMessageHandler vorherigerHandler = nullptr;

/// Empty for a line that is not kept.
QString stufeFuer(QtMsgType typ, const char* kategorie) {
    // Only the Matrix category is graded: its debug lines are dropped, while a debug line of
    // another category is kept as "log".
    if (qstrcmp(kategorie, "ostrel.matrix") != 0) return "log";
    switch (typ) {
        case QtDebugMsg: return {};
        case QtInfoMsg: return "info";
        case QtWarningMsg: return "warn";
        default: return "error";
    }
}

void fangeAb(QtMsgType typ, const QMessageLogContext& kontext, const QString& text) {
    const QString stufe = stufeFuer(typ, kontext.category);
    if (!stufe.isEmpty()) ProtokollPuffer::instance().hinzufuegen(stufe, text);
    vorherigerHandler(typ, kontext, text);
}

}  // namespace

Json ProtokollZeile::toJson() const {
    return Json::object({{"zeit", zeit.toString(Qt::ISODateWithMs)}, {"stufe", stufe}, {"text", text}});
}

ProtokollPuffer& ProtokollPuffer::instance() {
    static auto* const puffer =
        new ProtokollPuffer;  // never destroyed: Qt may still log while the process ends
    return *puffer;
}

void ProtokollPuffer::installieren() {
    if (!vorherigerHandler) vorherigerHandler = qInstallMessageHandler(fangeAb);
}

void ProtokollPuffer::hinzufuegen(const QString& stufe, const QString& text) {
    ProtokollZeile zeile{QDateTime::currentDateTime(), stufe, kuerze(text, kMaxLaenge)};
    const std::scoped_lock lock(_mutex);
    _zeilen.push_back(std::move(zeile));
    // The 301st line pushes out the oldest.
    if (_zeilen.size() > kMaxZeilen) _zeilen.pop_front();
}

std::vector<ProtokollZeile> ProtokollPuffer::zeilen() const {
    const std::scoped_lock lock(_mutex);
    return {_zeilen.begin(), _zeilen.end()};
}

}  // namespace ostrel
