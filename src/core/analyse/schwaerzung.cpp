#include "core/analyse/schwaerzung.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include "base/text.h"

namespace ostrel {
namespace {

using Match = QRegularExpressionMatch;

struct Regel {
    QRegularExpression muster;
    QString (*ersatz)(const Match&, const QString& eigeneNutzerId);
};

QString ersetzeId(const QString& id, const QString& eigeneNutzerId) {
    if (id.startsWith(u'@')) return id == eigeneNutzerId ? id : "@nutzer-" + kurzHash(id);
    return (id.startsWith(u'#') ? u"#raum-"_qs : u"!raum-"_qs) + kurzHash(id);
}

/// "␣" stands for any white space, since PCRE's `\s` knows only ASCII's.
QRegularExpression muster(QString text) {
    return QRegularExpression(text.replace(u'␣', uR"(\s\p{Z}\x{FEFF})"_qs));
}

/// The order matters: secrets first, queries before the ids in them, ids before what looks like an e-mail
/// address. Possessive quantifiers and `(*SKIP)` change no match; they keep a long near miss from being
/// scanned again.
const std::vector<Regel>& regeln() {
    static const std::vector<Regel> kRegeln = {
        {muster(R"((?i)Bearer[␣]++[A-Za-z0-9._~+/=\-]++)"),
         [](auto&, auto&) { return u"Bearer [entfernt]"_qs; }},
        {muster(R"((?i)((?:access_token|refresh_token|password|passwort|token|secret)["']?))"
                R"(([␣]*+[:=][␣]*+["']?)[^␣"'&,;}]++)"),
         [](auto& match, auto&) { return match.captured(1) + match.captured(2) + "[entfernt]"; }},
        {muster(R"(\bsy[tr]_[A-Za-z0-9_]++)"), [](auto&, auto&) { return u"[entfernt]"_qs; }},
        {muster(R"(((?:https?|wss?)://[^␣?#"'<>]++)(*SKIP)\?[^␣#"'<>]*+)"),
         [](auto& match, auto&) { return match.captured(1); }},
        {muster(R"((?i)%(?:21|40|23)[A-Za-z0-9._~=\-/+]++%3A[A-Za-z0-9.\-]++(?:%3A\d++)?)"),
         [](auto& match, auto& eigene) { return ersetzeId(percentDecoded(match.captured()), eigene); }},
        {muster(R"((?<![\w@])[@!#][A-Za-z0-9._=\-/+]++:[A-Za-z0-9\-]++(?:\.[A-Za-z0-9\-]++)*+(?::\d++)?)"),
         [](auto& match, auto& eigene) { return ersetzeId(match.captured(), eigene); }},
        {muster(R"([A-Za-z0-9._%+\-]++(*SKIP)@[A-Za-z0-9\-]++(?:\.[A-Za-z0-9\-]++){0,126}\.[A-Za-z]{2,})"),
         [](auto&, auto&) { return u"[entfernt:email]"_qs; }},
        {muster(R"(\b[A-Z]{2}\d{2}(?: ?[A-Z0-9]{4}){3,7}(?: ?[A-Z0-9]{1,3})?\b)"),
         [](auto&, auto&) { return u"[entfernt:iban]"_qs; }},
        {muster(R"((?<![\w+])(?:(?:\+|00)[1-9]\d{0,2}[ \-/]?(?:\(0\)[ ]?)?\d{2,5}(?:[ \-/]?\d{2,}+){1,4})"
                R"(|0[1-9]\d{1,4}[ /\-]\d{3,}+(?:[ \-]\d{2,}+(?!\w))*+)(?!\w))"),
         [](auto&, auto&) { return u"[entfernt:telefon]"_qs; }},
    };
    return kRegeln;
}

QString wendeAn(const Regel& regel, const QString& text, const QString& eigeneNutzerId) {
    QString ergebnis;
    qsizetype ende = 0;
    for (const Match& match : regel.muster.globalMatch(text)) {
        ergebnis += text.sliced(ende, match.capturedStart() - ende) + regel.ersatz(match, eigeneNutzerId);
        ende = match.capturedEnd();
    }
    return ergebnis + text.sliced(ende);
}

}  // namespace

QString schwaerze(QString text, const QString& eigeneNutzerId) {
    // One lone surrogate would make every pattern fail, and let everything through.
    if (!text.isValidUtf16()) text = QString::fromUtf8(text.toUtf8());
    for (const Regel& regel : regeln()) text = wendeAn(regel, text, eigeneNutzerId);
    return text;
}

Json schwaerzeStruktur(JsonView wert, const QString& eigeneNutzerId) {
    if (wert.isString()) return schwaerze(wert.toString(), eigeneNutzerId);
    if (wert.isArray()) {
        Json liste = Json::array();
        for (const JsonView element : wert.elements())
            liste.append(schwaerzeStruktur(element, eigeneNutzerId));
        return liste;
    }
    if (wert.isObject()) {
        Json objekt = Json::object();
        for (const auto& [key, element] : wert.members()) {
            const bool bleibt = key == u"screenshot" || key == u"fingerabdruck";
            objekt.set(key, bleibt ? Json(element) : schwaerzeStruktur(element, eigeneNutzerId));
        }
        return objekt;
    }
    return wert;
}

QString kurzHash(const QString& text, int laenge) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().first(laenge));
}

}  // namespace ostrel
