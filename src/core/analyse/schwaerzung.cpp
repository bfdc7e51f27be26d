#include "core/analyse/schwaerzung.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include "base/deployment.h"
#include "base/text.h"

namespace ostrel {
namespace {

using Match = QRegularExpressionMatch;

/// Whose text it is, and which host may be named in it.
struct Kontext {
    const QString& eigeneNutzerId;
    const QString& betreiberHost;
};

struct Regel {
    QRegularExpression muster;
    QString (*ersatz)(const Match&, const Kontext&);
};

QString ersetzeId(const QString& id, const Kontext& kontext) {
    if (id.startsWith(u'@')) return id == kontext.eigeneNutzerId ? id : "@nutzer-" + kurzHash(id);
    return (id.startsWith(u'#') ? u"#raum-"_qs : u"!raum-"_qs) + kurzHash(id);
}

/// A report goes through the operator's homeserver, so any other server that an account uses stays private.
QString ersetzeHost(const QString& host, const Kontext& kontext) {
    const QString klein = host.toLower();
    return klein == kontext.betreiberHost.toLower() ? host : "host-" + kurzHash(klein);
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
        {muster(R"((?i)(authorization["']?[␣]*+[:=][␣]*+["']?)(basic|digest)[␣]++[^␣"',;}]++)"),
         [](auto& match, auto&) { return match.captured(1) + match.captured(2) + " [entfernt]"; }},
        // A web token carries its claims readable, and signs in wherever it is shown.
        {muster(R"(\beyJ[A-Za-z0-9_\-]++\.[A-Za-z0-9_\-]++(?:\.[A-Za-z0-9_\-]*+)?)"),
         [](auto&, auto&) { return u"[entfernt]"_qs; }},
        {muster(
             R"((?i)((?:access_token|refresh_token|x-api-key|api[_-]?key|password|passwort|token|secret)["']?))"
             R"(([␣]*+[:=][␣]*+["']?)[^␣"'&,;}]++)"),
         [](auto& match, auto&) { return match.captured(1) + match.captured(2) + "[entfernt]"; }},
        // Homeservers' access and refresh tokens, also in the older form of a macaroon, and the API keys of
        // the common AI services.
        {muster(R"(\b(?:sy[tr]_[A-Za-z0-9_]++|MDAx[A-Za-z0-9+/=_\-]{16,}+))"),
         [](auto&, auto&) { return u"[entfernt]"_qs; }},
        {muster(R"(\b(?:(?:sk|xai|pplx|nvapi)-[A-Za-z0-9_\-]{8,}+|(?:gsk|hf|r8)_[A-Za-z0-9_]{8,}+)"
                R"(|AIza[A-Za-z0-9_\-]{20,}+))"),
         [](auto&, auto&) { return u"[entfernt]"_qs; }},
        // A name and password before the host of an address.
        {muster(R"((?i)\b((?:https?|wss?)://)[^␣/?#@"'<>]++@)"),
         [](auto& match, auto&) { return match.captured(1); }},
        {muster(R"(((?:https?|wss?)://[^␣?#"'<>]++)(*SKIP)\?[^␣#"'<>]*+)"),
         [](auto& match, auto&) { return match.captured(1); }},
        // A medium's id lets whoever reads the report fetch it.
        {muster(R"((?i)(mxc://|/(?:download|thumbnail)/)([A-Za-z0-9.\-]++(?::\d++)?)/([A-Za-z0-9_\-]++))"),
         [](auto& match, auto& kontext) {
             return match.captured(1) + ersetzeHost(match.captured(2), kontext) + "/medium-" +
                    kurzHash(match.captured(3));
         }},
        {muster(R"((?i)\b((?:https?|wss?)://)([A-Za-z0-9.\-]++|\[[0-9A-Fa-f:.]++\]))"),
         [](auto& match, auto& kontext) {
             return match.captured(1) + ersetzeHost(match.captured(2), kontext);
         }},
        // A host named by a connection's failure, as ours and Qt's name it.
        {muster(
             R"((?i)\b((?:host(?:name)?|server|proxy|connect(?:ion)?[␣]++to|answer[␣]++of|lookup|resolve|reach))"
             R"((?:[␣]++not[␣]++found)?[␣]*+:?[␣]*+['"]?)([A-Za-z0-9\-]++(?:\.[A-Za-z0-9\-]++)++|\[[0-9A-Fa-f:.]++\]))"),
         [](auto& match, auto& kontext) {
             return match.captured(1) + ersetzeHost(match.captured(2), kontext);
         }},
        {muster(R"((?i)%(?:21|40|23)[A-Za-z0-9._~=\-/+]++%3A(?:[A-Za-z0-9.\-]++|%5B(?:[0-9A-F.]|%3A)++%5D))"
                R"((?:%3A\d++)?)"),
         [](auto& match, auto& eigene) { return ersetzeId(percentDecoded(match.captured()), eigene); }},
        {muster(
             R"((?<![\w@])[@!#][A-Za-z0-9._=\-/+]++:(?:[A-Za-z0-9\-]++(?:\.[A-Za-z0-9\-]++)*+|\[[0-9A-Fa-f:.]++\]))"
             R"((?::\d++)?)"),
         [](auto& match, auto& eigene) { return ersetzeId(match.captured(), eigene); }},
        // Rooms of newer versions are named by a hash alone, without a server.
        {muster(R"((?i)(?<![\w@!%])(?:!|%21)(?!raum-)[A-Za-z0-9_\-]{20,}+(?![\w:]))"),
         [](auto& match, auto& eigene) {
             const QString id = match.captured();
             return ersetzeId(u'!' + id.sliced(id.startsWith(u'!') ? 1 : 3), eigene);
         }},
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

QString wendeAn(const Regel& regel, const QString& text, const Kontext& kontext) {
    QString ergebnis;
    qsizetype ende = 0;
    for (const Match& match : regel.muster.globalMatch(text)) {
        ergebnis += text.sliced(ende, match.capturedStart() - ende) + regel.ersatz(match, kontext);
        ende = match.capturedEnd();
    }
    return ergebnis + text.sliced(ende);
}

}  // namespace

QString schwaerze(QString text, const QString& eigeneNutzerId) {
    return schwaerze(std::move(text), eigeneNutzerId, deployment::operatorHomeserver);
}

QString schwaerze(QString text, const QString& eigeneNutzerId, const QString& betreiberHost) {
    // One lone surrogate would make every pattern fail, and let everything through.
    if (!text.isValidUtf16()) text = QString::fromUtf8(text.toUtf8());
    const Kontext kontext{eigeneNutzerId, betreiberHost};
    for (const Regel& regel : regeln()) text = wendeAn(regel, text, kontext);
    return text;
}

Json schwaerzeStruktur(JsonView wert, const QString& eigeneNutzerId) {
    return schwaerzeStruktur(wert, eigeneNutzerId, deployment::operatorHomeserver);
}

Json schwaerzeStruktur(JsonView wert, const QString& eigeneNutzerId, const QString& betreiberHost) {
    if (wert.isString()) return schwaerze(wert.toString(), eigeneNutzerId, betreiberHost);
    if (wert.isArray()) {
        Json liste = Json::array();
        for (const JsonView element : wert.elements())
            liste.append(schwaerzeStruktur(element, eigeneNutzerId, betreiberHost));
        return liste;
    }
    if (wert.isObject()) {
        Json objekt = Json::object();
        for (const auto& [key, element] : wert.members()) {
            const bool bleibt = key == u"screenshot" || key == u"fingerabdruck";
            objekt.set(key,
                       bleibt ? Json(element) : schwaerzeStruktur(element, eigeneNutzerId, betreiberHost));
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
