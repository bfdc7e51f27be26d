#include <gmock/gmock.h>

#include "base/http_client.h"
#include "core/analyse/schwaerzung.h"
#include "features/feedback/bildschirmfoto.h"
#include "features/feedback/fehlermeldung.h"
#include "features/feedback/fehlermeldung_versand.h"
#include "features/feedback/protokoll.h"
#include "features/feedback/selbsttest.h"
#include "support/await.h"
#include "support/fake_clock.h"
#include "support/scripted_server.h"

namespace ostrel::test {
namespace {

const QDateTime kJetzt(QDate(2025, 3, 14), QTime(9, 5, 7, 123), Qt::OffsetFromUTC, 3600);

AnalyseEreignis ereignis(AnalyseArt art, const QString& bezeichnung, Json details = Json::object(),
                         QDateTime zeit = kJetzt) {
    return {zeit, art, bezeichnung, std::move(details)};
}

QStringList keysOf(JsonView objekt) {
    QStringList keys;
    for (const auto& [key, wert] : objekt.members()) keys.append(key);
    return keys;
}

TEST(ReportDocument, HasItsKeysInOrderAndLeavesNothingUnredacted) {
    const std::vector<AnalyseEreignis> log = {
        ereignis(AnalyseArt::route, "/rooms"),
        ereignis(
            AnalyseArt::fehler, "boom for @kim:example.org",
            Json::object({{"typ", "Error"}, {"stack", QStringList{"#0 a", "#1 b"}}, {"fingerabdruck", "x"}})),
        ereignis(
            AnalyseArt::behandelt, "refused",
            Json::object(
                {{"route", "/rooms"}, {"bereich", "anhang"}, {"typ", "MatrixError"}, {"art", "senden"}})),
        ereignis(AnalyseArt::httpFehler, "https://hs.example/_matrix/client/v3/sync",
                 Json::object({{"status", 502}, {"methode", "GET"}})),
    };
    const std::vector<ProtokollZeile> zeilen = {
        {kJetzt.addSecs(-5), "log", "Ostrel: sync failed (Authorization: Bearer syt_secret)"}};
    const Json meldung = baueMeldung(MeldeAnlass::knopf, "@me:example.org", log, zeilen, "/rooms",
                                     {.fassung = "1.0.0+1", .plattform = "linux"}, kJetzt,
                                     {.beschreibung = "mail me at kim@example.org"});

    EXPECT_EQ(keysOf(meldung), QStringList({"projekt", "beschreibung", "kategorie", "zeitpunkt", "zeitzone",
                                            "zeitversatz_min", "anlass", "ansicht", "umgebung", "konsole",
                                            "spur", "netzfehler", "fingerabdruck", "screenshot"}));
    EXPECT_EQ(keysOf(meldung["umgebung"]),
              QStringList({"browser", "plattform", "sprache", "fenster", "theme", "fassung"}));
    EXPECT_EQ(meldung["zeitpunkt"].toString(), "2025-03-14T09:05:07.123+01:00");
    EXPECT_EQ(meldung["zeitversatz_min"].toInt(), 60);
    EXPECT_EQ(meldung["beschreibung"].toString(), "mail me at [entfernt:email]");
    EXPECT_TRUE(meldung["fingerabdruck"].isNull());
    EXPECT_TRUE(meldung["screenshot"].isNull());

    const JsonView konsole = meldung["konsole"];
    ASSERT_EQ(konsole.size(), 3);
    EXPECT_EQ(konsole.at(0)["text"].toString(), "Ostrel: sync failed (Authorization: Bearer [entfernt])");
    EXPECT_EQ(konsole.at(1)["stufe"].toString(), "uncaught");
    EXPECT_EQ(konsole.at(1)["text"].toString(),
              "Error: boom for @nutzer-" + kurzHash("@kim:example.org") + "\n#0 a\n#1 b");
    EXPECT_EQ(konsole.at(2)["text"].toString(), "[anhang] MatrixError: refused\nart: senden");
    EXPECT_EQ(meldung["spur"].at(0)["art"].toString(), "ansicht");
    EXPECT_EQ(meldung["netzfehler"].at(0)["status"].toInt(), 502);
    EXPECT_EQ(meldung["netzfehler"].at(0)["pfad"].toString(),
              "https://host-" + kurzHash("hs.example") + "/_matrix/client/v3/sync");
    EXPECT_FALSE(meldung.serialize().contains("syt_secret"));
}

TEST(ReportDocument, NoTextOfARealReportNamesWhatTheRedactionRemoves) {
    const QStringList texts = {
        "Host not found: hs.private",
        "Ostrel: sync failed (Could not connect to hs.private:8448)",
        "invited @kim:[2001:db8::1] to !AbCdEfGhIjKlMnOpQrStUv",
        "keys gsk_abcdefghijklmnop AIzaSyA1234567890abcdefghijklmnopqrs hf_abcdefghijkl sk-abcdefghijkl",
        "Authorization: Basic dXNlcjpwYXNz",
        "token eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJraW0ifQ.c2lnbmF0dXJl",
        "old MDAxOGxvY2F0aW9uIGV4YW1wbGUub3Jn",
        "https://kim:hunter2@hs.private/x",
    };
    const QStringList secrets = {
        "hs.private",   "2001:db8", "AbCdEfGhIjKlMnOpQrStUv", "gsk_",    "AIza", "hf_", "sk-",
        "dXNlcjpwYXNz", "eyJ",      "MDAxOGxvY2F0aW9u",       "hunter2", "kim"};
    std::vector<AnalyseEreignis> log;
    std::vector<ProtokollZeile> zeilen;
    for (const QString& text : texts) {
        zeilen.push_back({kJetzt, "warn", text});
        log.push_back(ereignis(AnalyseArt::fehler, text,
                               Json::object({{"typ", "Error"}, {"stack", QStringList{text}}})));
        log.push_back(
            ereignis(AnalyseArt::behandelt, text, Json::object({{"bereich", "netz"}, {"grund", text}})));
        log.push_back(ereignis(AnalyseArt::aktion, text));
    }
    for (const QString& room : {u"!AbCdEfGhIjKlMnOpQrStUv"_qs, u"%21AbCdEfGhIjKlMnOpQrStUv"_qs})
        log.push_back(ereignis(AnalyseArt::httpFehler,
                               "https://hs.private/_matrix/client/v3/rooms/" + room + "/send",
                               Json::object({{"status", 502}, {"methode", "PUT"}})));
    const Json meldung = baueMeldung(MeldeAnlass::knopf, "@me:example.org", log, zeilen, "/rooms", {}, kJetzt,
                                     {.beschreibung = texts.join(u'\n'), .maxKonsole = 100, .maxSpur = 100});
    const QString document = QString::fromUtf8(meldung.serialize());
    for (const QString& secret : secrets) EXPECT_FALSE(document.contains(secret)) << secret.toStdString();
    EXPECT_EQ(meldung["netzfehler"].size(), 2);
}

TEST(ReportDocument, KeepsTheNewestEntriesWithinItsLimits) {
    std::vector<ProtokollZeile> zeilen;
    for (int i = 0; i < 130; ++i) zeilen.push_back({kJetzt.addSecs(i), "log", QString::number(i)});
    std::vector<AnalyseEreignis> log;
    for (int i = 0; i < 10; ++i)
        log.push_back(ereignis(AnalyseArt::fehler, "e", {}, kJetzt.addSecs(200 + i)));
    for (int i = 0; i < 40; ++i) log.push_back(ereignis(AnalyseArt::aktion, QString::number(i)));
    const Json meldung = baueMeldung(MeldeAnlass::knopf, {}, log, zeilen, {}, {}, kJetzt);
    ASSERT_EQ(meldung["konsole"].size(), 120);
    EXPECT_EQ(meldung["konsole"].at(0)["text"].toString(), "20");
    EXPECT_EQ(meldung["konsole"].at(119)["stufe"].toString(), "uncaught");
    EXPECT_EQ(meldung["spur"].size(), 30);
    EXPECT_EQ(meldung["spur"].at(0)["text"].toString(), "10");
}

TEST(ReportDocument, TimeStampsAndFingerprints) {
    const QDate tag(2025, 3, 14);
    EXPECT_EQ(isoMitZone(QDateTime(tag, QTime(9, 5), Qt::OffsetFromUTC, 345 * 60)),
              "2025-03-14T09:05:00.000+05:45");
    EXPECT_EQ(isoMitZone(QDateTime(tag, QTime(9, 5), Qt::OffsetFromUTC, -30 * 60)),
              "2025-03-14T09:05:00.000-00:30");
    EXPECT_EQ(isoMitZone(QDateTime(tag, QTime(9, 5), Qt::OffsetFromUTC, -330 * 60)),
              "2025-03-14T09:05:00.000-05:30");

    const QString lang(65, u'a');
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"0123456789abcdef", "0123456789abcdef"},
        {"ostrel-selbsttest", "ostrel-selbsttest"},
        {"serverfehler:GET /_matrix/*:502", kurzHash("serverfehler:GET /_matrix/*:502", 16)},
        {lang, kurzHash(lang, 16)},
    };
    for (const auto& [text, angenommen] : cases) EXPECT_EQ(fingerabdruckFuerAnnahme(text), angenommen);
}

TEST(ReportDocument, ShrinksToWhatTheEndpointTakes) {
    const QByteArray grenze(kMaxBildschirmfotoBytes, 'x');
    EXPECT_FALSE(mitBildschirmfoto(Json::object(), grenze)["screenshot"].isNull());
    EXPECT_TRUE(mitBildschirmfoto(Json::object(), grenze + 'x')["screenshot"].isNull());
    EXPECT_TRUE(mitBildschirmfoto(Json::object(), QByteArray())["screenshot"].isNull());
    EXPECT_TRUE(mitBildschirmfoto(Json::object(), std::nullopt)["screenshot"].isNull());

    // 7,000,000 bytes, of which the screenshot takes 5,000,000: only the screenshot goes.
    Json gross = Json::object({{"konsole", Json::array({Json::object({{"text", QString(2'000'000, u'k')}})})},
                               {"screenshot", QString(5'000'000, u's')}});
    const Json gekuerzt = Json::parse(kodiereMeldung(gross));
    EXPECT_TRUE(gekuerzt["screenshot"].isNull());
    EXPECT_EQ(gekuerzt["konsole"].size(), 1);

    // A console too large alone steps down to 40, 10, then 0 entries.
    const auto konsole = [](int eintraege, qsizetype laenge) {
        Json liste = Json::array();
        for (int i = 0; i < eintraege; ++i) liste.append(Json::object({{"text", QString(laenge, u'k')}}));
        return Json::object({{"konsole", liste}, {"screenshot", nullptr}});
    };
    EXPECT_EQ(Json::parse(kodiereMeldung(konsole(120, 100'000)))["konsole"].size(), 40);
    EXPECT_EQ(Json::parse(kodiereMeldung(konsole(120, 200'000)))["konsole"].size(), 10);
    EXPECT_EQ(Json::parse(kodiereMeldung(konsole(120, 700'000)))["konsole"].size(), 0);
    EXPECT_EQ(Json::parse(kodiereMeldung(konsole(2, 10)))["konsole"].size(), 2);
}

TEST(ReportDocument, DescriptionIsRedactedBeforeItIsCut) {
    const FeedbackBericht leer{.meldung = baueMeldung(MeldeAnlass::knopf, {}, {}, {}, {}, {}, kJetzt)};
    const QString lang = QString(3990, u'a') + " kim@example.org" + QString(1000, u'b');
    const FeedbackBericht bericht = mitBeschreibung(leer, lang, MeldeKategorie::idee, {});
    const QString beschreibung = bericht.meldung["beschreibung"].toString();
    EXPECT_EQ(beschreibung.size(), 4000);
    EXPECT_TRUE(beschreibung.endsWith(" [entfernt"));
    EXPECT_EQ(bericht.meldung["kategorie"].toString(), "idee");
    EXPECT_TRUE(bericht.json.contains("\n  \"screenshot\": null\n}"));
    EXPECT_TRUE(bericht.json.startsWith("{\n  \"projekt\": \"ostrel\",\n"));
}

TEST(ReportDocument, TheScreenshotsLongerSideIsAtMost1600Pixels) {
    EXPECT_DOUBLE_EQ(ersteBildschirmfotoSkala({3200, 1800}, 2), 0.5);
    EXPECT_DOUBLE_EQ(ersteBildschirmfotoSkala({1280, 720}, 1.25), 1.25);
    EXPECT_DOUBLE_EQ(ersteBildschirmfotoSkala({720, 1600}, 2), 1);
    EXPECT_EQ(ersteBildschirmfotoSkala({0, 0}, 1), 0);
}

TEST(ReportDelivery, KnowsAReceipt) {
    const std::vector<std::tuple<int, QString, bool>> cases = {
        {202, R"({"id": "abc"})", true},
        {202, R"({"id": ""})", false},
        {202, R"({"id": null, "doppelt": true})", true},
        {202, R"({"id": null})", false},
        {202, "not json", false},
        {200, R"({"id": "abc"})", false},
        {202, R"({"doppelt": true})", false},
    };
    for (const auto& [status, body, quittung] : cases)
        EXPECT_EQ(istQuittung(status, body), quittung) << body.toStdString();
    EXPECT_EQ(FehlermeldungVersand::endpunkt(QUrl("https://hs.example:8448/base/?q=1")).toString(),
              "https://hs.example:8448/_ostrel/v1/fehlermeldung");
}

TEST(ReportDelivery, AnAnswerTooLongForAReceiptIsNone) {
    ScriptedServer endpoint;
    FakeClock clock;
    NetworkHttpClient http{clock};
    FehlermeldungVersand versand(http);
    const Absender absender{.homeserver = endpoint.url(), .zugangsToken = "token"};
    const QByteArray receipt = R"({"id": "abc"})";
    endpoint.once("POST", "/_ostrel/v1/fehlermeldung",
                  script::answer({202, receipt + QByteArray(100'000, ' ')}));
    EXPECT_FALSE(await(versand.posten(absender, "{}")).quittiert);
    endpoint.once("POST", "/_ostrel/v1/fehlermeldung", script::answer({202, receipt}));
    EXPECT_TRUE(await(versand.posten(absender, "{}")).quittiert);
}

TEST(SelfTest, JudgesEveryAnswer) {
    using Art = SelbsttestArt;
    const std::vector<std::tuple<std::optional<int>, QString, SelbsttestErgebnis, QString>> cases = {
        {202, R"({"id":"abc"})", {Art::angekommen, "abc", 202}, "Arrived (abc)"},
        {202, R"({"id":null,"doppelt":true})", {Art::doppelt, std::nullopt, 202}, "Duplicate (24 h)"},
        {403, "", {Art::abgelehnt, std::nullopt, 403}, "The server did not accept your sign-in"},
        {429, "", {Art::gedrosselt, std::nullopt, 429}, "You have sent a lot of reports"},
        {404, "", {Art::unerwartet, std::nullopt, 404}, "(HTTP 404)"},
        {202, "{}", {Art::unerwartet, std::nullopt, 202}, "(HTTP 202)"},
        {503, "", {Art::serverfehler, std::nullopt, 503}, "Server error (HTTP 503)"},
        {std::nullopt, "", {Art::keineAntwort}, "No answer (offline or timed out)"},
    };
    for (const auto& [status, body, ergebnis, text] : cases) {
        EXPECT_EQ(werteSelbsttestAus(status, body), ergebnis);
        EXPECT_THAT(selbsttestText(ergebnis, StringsEn).toStdString(),
                    ::testing::HasSubstr(text.toStdString()));
    }
    EXPECT_EQ(selbsttestText({Art::serverfehler, {}, 503}, StringsDe), "Server gestört (HTTP 503)");
}

TEST(LogViewer, GroupsAndCountsFailures) {
    std::vector<AnalyseEreignis> log;
    const auto behandelt =
        Json::object({{"bereich", "medien"}, {"typ", "Error"}, {"route", "/r"}, {"x", nullptr}});
    for (int i = 0; i < 10; ++i)
        log.push_back(ereignis(AnalyseArt::behandelt, "lost", behandelt, kJetzt.addSecs(i)));
    for (int i = 0; i < 2; ++i)
        log.push_back(ereignis(AnalyseArt::fehler, "boom", {}, kJetzt.addSecs(100 + i)));
    log.push_back(ereignis(AnalyseArt::route, "/rooms"));
    log.push_back(
        ereignis(AnalyseArt::httpFehler, "https://a/x", Json::object({{"status", 502}}), kJetzt.addSecs(5)));
    log.push_back(
        ereignis(AnalyseArt::httpFehler, "https://a/x", Json::object({{"status", 503}}), kJetzt.addSecs(6)));

    const std::vector<ProtokollGruppe> gruppen = protokollGruppen(log);
    ASSERT_EQ(gruppen.size(), 4);
    EXPECT_EQ(gruppen[0].art, AnalyseArt::fehler);
    EXPECT_EQ(gruppen[0].anzahl, 2);
    EXPECT_EQ(gruppen[1].art, AnalyseArt::behandelt);
    EXPECT_EQ(gruppen[1].anzahl, 10);
    EXPECT_EQ(gruppen[1].details.serialize(), R"({"bereich":"medien","typ":"Error"})");

    std::vector<ProtokollGruppe> oft = {gruppen[0]};
    oft[0].anzahl = 123;
    const QString text = protokollAlsText({gruppen[3], oft[0]});
    EXPECT_TRUE(text.startsWith("   1x 03-14T09:05..03-14T09:05 httpFehler: https://host-" + kurzHash("a")));
    EXPECT_TRUE(
        text.contains("\n      details: {\"status\":502}\n 123x 03-14T09:06..03-14T09:06 fehler: boom\n"));
}

}  // namespace
}  // namespace ostrel::test
