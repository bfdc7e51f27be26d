/*
 * Describes failures for the usage log: it names their run-time type, shortens texts and stacks,
 * tells expected failures from others and computes a fingerprint that groups equal ones. The
 * fingerprint builds on `stackKopf` and then drops whatever varies between occurrences, such as
 * line numbers. All functions work on their arguments alone.
 */
#include "core/analyse/fehler.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <QRegularExpression>

#include "base/error.h"
#include "base/text.h"
#include "core/analyse/schwaerzung.h"

namespace ostrel {
namespace {

constexpr int kDurchsuchteFrames = 200;
constexpr int kFingerabdruckFrames = 3;
constexpr int kFingerabdruckLaenge = 16;

// `__cxa_demangle` allocates with `malloc`, hence `std::free` as the deleter. It returns null on
// failure, and then the mangled name serves. The last section drops namespaces:
// `ostrel::HttpError` becomes `HttpError`.
QString typName(const std::type_info& typ) {
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typ.name(), nullptr, nullptr, nullptr), std::free);
    return QString::fromLatin1(name ? name.get() : typ.name()).section("::", -1);
}

// Rethrows to learn the type even of something not derived from `std::exception`; a thrown `42`
// gives `int`. The type can be asked for only while the exception is being handled, and `error`
// must not be null.
QString typName(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (...) {
        return typName(*abi::__cxa_current_exception_type());
    }
}

bool istEigenerFrame(const QString& frame) {
    return frame.contains(u"qrc:/qt/qml/Ostrel/") || frame.contains(u"ostrel/src/");
}

QString ohneZahlen(QString text) {
    static const QRegularExpression kZahl(R"(\d+)");
    return text.replace(kZahl, "#");
}

// The frame number must go before the digits are replaced, or the pattern would no longer match
// it: `#4  main.cpp:120` becomes `main.cpp:#`.
QString normalisiereFrame(const QString& frame) {
    static const QRegularExpression kNummer(R"(\A#\d+\s+)");
    return ohneZahlen(frame.trimmed().remove(kNummer));
}

}  // namespace

Fehler::Fehler(const std::exception& error)
    : typ(typName(typeid(error))), text(QString::fromUtf8(error.what())) {}

Fehler::Fehler(const std::exception_ptr& error) : typ(typName(error)), text(errorMessage(error)) {}

// Only trailing white space is cut, so the indentation of a line survives. Blank lines do not
// count towards `zeilen`.
QStringList stackKopf(const QString& stack, int zeilen) {
    QStringList kopf;
    for (QString zeile : stack.split(u'\n')) {
        if (kopf.size() == zeilen) break;
        while (!zeile.isEmpty() && zeile.back().isSpace()) zeile.chop(1);
        if (!zeile.isEmpty()) kopf.append(zeile);
    }
    return kopf;
}

// Without a stack only the type counts, so all such failures of one type share a fingerprint.
QString fehlerFingerabdruck(const QString& typ, const QString& stack) {
    QStringList frames = stackKopf(stack, kDurchsuchteFrames);
    // Frames of libraries are dropped only if one of our own exists; otherwise a purely foreign
    // stack would end up empty and lose what tells it apart.
    if (std::ranges::any_of(frames, istEigenerFrame)) frames.removeIf(std::not_fn(istEigenerFrame));
    frames = frames.mid(0, kFingerabdruckFrames);
    std::ranges::transform(frames, frames.begin(), normalisiereFrame);
    return kurzHash(ohneZahlen(typ) + "::" + frames.join(u'|'), kFingerabdruckLaenge);
}

bool istHarmloserFehler(const QString& typ, const QString& text) {
    // `HttpError` stands for every failure of sockets, TLS and HTTP, and for an aborted request.
    static const QStringList kTypen = {"HttpError",        "TimeoutError",    "MatrixError",
                                       "BadResponseError", "FileTooBigError", "Cancelled"};
    static const QStringList kWendungen = {"failed host lookup",
                                           "connection refused",
                                           "connection reset",
                                           "connection closed",
                                           "network is unreachable",
                                           "no address associated with hostname",
                                           "software caused connection abort",
                                           "xmlhttprequest error",
                                           "failed to fetch",
                                           "operation was cancelled",
                                           "operation was canceled",
                                           "request aborted",
                                           "user cancelled",
                                           "user canceled"};
    // Either is enough: a listed type with any text, or a listed phrase in the text of any type.
    return kTypen.contains(typ) || std::ranges::any_of(kWendungen, [&](const QString& wendung) {
               return text.contains(wendung, Qt::CaseInsensitive);
           });
}

bool istHarmloseAusnahme(const Fehler& fehler) {
    return istHarmloserFehler(fehler.typ, fehler.text);
}

// The ellipsis comes on top of `laenge`; a text of exactly that length stays as it is.
QString kuerze(const QString& text, qsizetype laenge) {
    return text.size() > laenge ? truncated(text, laenge) + u'…' : text;
}

}  // namespace ostrel
