#include <gmock/gmock.h>

#include <QElapsedTimer>

#include "core/analyse/nutzer_analyse.h"
#include "core/analyse/protokoll_puffer.h"
#include "core/analyse/schwaerzung.h"
#include "platform/preference_store.h"
#include "support/await.h"
#include "support/fake_clock.h"

namespace ostrel::test {
namespace {

TEST(Redaction, RemovesSecretsAndPeople) {
    const auto host = [](const QString& name) { return "host-" + kurzHash(name); };
    const QString kim = "@nutzer-" + kurzHash("@kim:example.org");
    const std::vector<std::pair<QString, QString>> cases = {
        {"", ""},
        {"nothing to see at 12:30", "nothing to see at 12:30"},
        {"Authorization: bEARER\u00a0abc.DEF-1=", "Authorization: Bearer [entfernt]"},
        {R"({"Password": "hunter2", "x": 1})", R"({"Password": "[entfernt]", "x": 1})"},
        {"a=1&access_token=abc&b=2", "a=1&access_token=[entfernt]&b=2"},
        {"got syt_a2lt_XYZ and syr_1", "got [entfernt] and [entfernt]"},
        {"http://a/x wss://B/y?user=@kim:example.org#top",
         "http://host-" + kurzHash("a") + "/x wss://host-" + kurzHash("b") + "/y#top"},
        {"/profile/%40kim%3Aexample.org/x", "/profile/" + kim + "/x"},
        {"@kim:example.org, @me:example.org", kim + ", @me:example.org"},
        {"!a:b.c:8448 #d:e", "!raum-" + kurzHash("!a:b.c:8448") + " #raum-" + kurzHash("#d:e")},
        {"x@kim:example", "x@kim:example"},
        {"mail first.last+tag@mail.example.org.", "mail [entfernt:email]."},
        {"DE89 3704 0044 0532 0130 00!", "[entfernt:iban]!"},
        {"+49 (0) 30 123456, 0049301234567, 030/1234 56",
         "[entfernt:telefon], [entfernt:telefon], [entfernt:telefon]"},
        {"030 1234 56x", "[entfernt:telefon] 56x"},
        {QChar(0xD800) + u" token=abc"_qs, "? token=[entfernt]"},
        // The hosts that failures of a connection name, ours and Qt's.
        {"Host not found: hs.private", "Host not found: " + host("hs.private")},
        {"Could not connect to Hs.Private:8448", "Could not connect to " + host("hs.private") + ":8448"},
        {"No secure connection to 10.0.0.5", "No secure connection to " + host("10.0.0.5")},
        {"Host hs.private not found", "Host " + host("hs.private") + " not found"},
        {"The answer of hs.private was cut off", "The answer of " + host("hs.private") + " was cut off"},
        {"Could not connect to the server", "Could not connect to the server"},
        {"@kim:[2001:db8::1]:8448, %40kim%3A%5B2001%3Adb8%3A%3A1%5D",
         "@nutzer-" + kurzHash("@kim:[2001:db8::1]:8448") + ", @nutzer-" + kurzHash("@kim:[2001:db8::1]")},
        {"/rooms/!AbCdEfGhIjKlMnOpQrStUvWxYz0123456789_-abcde/send, %21AbCdEfGhIjKlMnOpQrStUv",
         "/rooms/!raum-" + kurzHash("!AbCdEfGhIjKlMnOpQrStUvWxYz0123456789_-abcde") + "/send, !raum-" +
             kurzHash("!AbCdEfGhIjKlMnOpQrStUv")},
        {"Hello!ThisIsAVeryLongWordIndeed", "Hello!ThisIsAVeryLongWordIndeed"},
        {"keys sk-proj-abcdefgh1234 gsk_abcdefghijklmnop AIzaSyA1234567890abcdefghijklmnopqrs "
         "hf_abcdefghijkl "
         "xai-abcdefghijkl",
         "keys [entfernt] [entfernt] [entfernt] [entfernt] [entfernt]"},
        {"Authorization: Basic dXNlcjpwYXNz", "Authorization: Basic [entfernt]"},
        {"https://kim:hunter2@hs.private/x", "https://" + host("hs.private") + "/x"},
        {"jwt eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJraW0ifQ.c2lnbmF0dXJl", "jwt [entfernt]"},
        {"an old MDAxOGxvY2F0aW9uIGV4YW1wbGUub3JnCjAwMTNpZGVudGlmaWVy", "an old [entfernt]"},
    };
    for (const auto& [text, redacted] : cases) EXPECT_EQ(schwaerze(text, "@me:example.org"), redacted);

    // A report travels through the operator's homeserver, which may be named; media ids and other hosts not.
    const QString medium = "/medium-" + kurzHash("AbC_d-1");
    const std::vector<std::pair<QString, QString>> reportCases = {
        {"GET https://Ops.example/_matrix/media/v3/download/ops.example/AbC_d-1",
         "GET https://Ops.example/_matrix/media/v3/download/ops.example" + medium},
        {"https://hs.private:8448/_matrix/client/v1/media/thumbnail/hs.private/AbC_d-1?width=32",
         "https://host-" + kurzHash("hs.private") + ":8448/_matrix/client/v1/media/thumbnail/host-" +
             kurzHash("hs.private") + medium},
        {"mxc://ops.example/AbC_d-1", "mxc://ops.example" + medium},
    };
    for (const auto& [text, redacted] : reportCases)
        EXPECT_EQ(schwaerze(text, "@me:ops.example", "ops.example"), redacted);

    EXPECT_EQ(schwaerzeStruktur(Json::parse(R"({"a@b.de":[{"m":"a@b.de","screenshot":"a@b.de"},1,null]})"))
                  .serialize(),
              R"({"a@b.de":[{"m":"[entfernt:email]","screenshot":"a@b.de"},1,null]})");
}

TEST(Redaction, StaysLinearAndKeepsWorkingOnHostileText) {
    // At this length a quadratic scan takes minutes.
    constexpr qsizetype kLength = 1'000'000;
    const std::vector<std::pair<QString, QString>> floods = {
        {"", "a"},     {"", "http://"}, {"a@", "b.1"},  {"@a:", "b."},   {"030 123", "4"}, {"030 123", " 45"},
        {"+49", "12"}, {"", "%40a"},    {"token", " "}, {"Bearer", " "}, {"", "AB12"},     {"", "a@"},
    };
    QElapsedTimer time;
    time.start();
    for (const auto& [start, unit] : floods) {
        const QString flood = start + unit.repeated(kLength / unit.size());
        EXPECT_TRUE(schwaerze(flood + "_, @k:x.de a@b.de +4930123456")
                        .endsWith(kurzHash("@k:x.de") + " [entfernt:email] [entfernt:telefon]"))
            << unit.toStdString();
    }
    EXPECT_LT(time.elapsed(), 30'000);
}

TEST(Fingerprint, FollowsOurOwnPathAndNotItsNumbers) {
    const auto of = [](const QString& stack) { return fehlerFingerabdruck("Error", stack); };
    EXPECT_EQ(of("#0 lib.so\n#1 ostrel/src/a.cpp:10"), of("\n#7  ostrel/src/a.cpp:99\n#8 other.so"));
    EXPECT_NE(of("ostrel/src/a.cpp:10"), of("ostrel/src/b.cpp:10"));
    EXPECT_NE(of("lib.so"), of("other.so"));
    EXPECT_EQ(of({}), kurzHash("Error::", 16));
}

TEST(ConsoleBuffer, KeepsTheLastLinesShortened) {
    ProtokollPuffer buffer;
    for (int line = 0; line < 300; ++line) buffer.hinzufuegen("log", QString::number(line));
    buffer.hinzufuegen("warn", QString(1999, u'x') + "😀");
    EXPECT_EQ(buffer.zeilen().size(), 300u);
    EXPECT_EQ(buffer.zeilen().front().text, "1");
    EXPECT_EQ(buffer.zeilen().back().text, QString(1999, u'x') + "…");
}

struct UsageLog : testing::Test {
    qsizetype storedCount() const { return preferences->getStringList("ostrel.analyse.ereignisse")->size(); }

    QTemporaryDir folder;
    FakeClock clock;
    std::unique_ptr<PreferenceStore> preferences = PreferenceStore::open(folder.filePath("preferences.json"));
};

TEST_F(UsageLog, LoadsWhatItCanAndStaysOldestFirst) {
    preferences->setString("ostrel.analyse.aktiv", "no");
    preferences->setStringList("ostrel.analyse.ereignisse",
                               {"{broken", "5", R"({"art":"new","bezeichnung":"old"})"});
    NutzerAnalyse log(*preferences, clock);
    log.meldeFehler(TimeoutError("late"), "zone");

    const NutzerAnalyse reloaded(*preferences, clock);
    EXPECT_EQ(reloaded.ereignisse(), log.ereignisse());
    ASSERT_EQ(log.ereignisse().size(), 2u);
    EXPECT_EQ(log.ereignisse()[0],
              (AnalyseEreignis{QDateTime::fromMSecsSinceEpoch(0), AnalyseArt::aktion, "old"}));
    EXPECT_EQ(log.ereignisse()[1].details["typ"].toString(), "TimeoutError");
    EXPECT_TRUE(log.ereignisse()[1].details["harmlos"].toBool());
}

TEST_F(UsageLog, RecordsAHandledFailureRedactedAndOnceInFiveMinutes) {
    NutzerAnalyse log(*preferences, clock);
    const auto report = [&](const QString& area) {
        log.meldeBehandelt(area, Error("token=1"), Json::object({{"an", "a@b.de"}}));
    };
    report("medien");
    clock.advance(299s);
    report("medien");
    report("anhang");
    EXPECT_EQ(log.ereignisse().size(), 2u);
    clock.advance(1s);
    report("medien");
    EXPECT_EQ(log.ereignisse().size(), 3u);
    EXPECT_EQ(log.ereignisse().back().bezeichnung, "token=[entfernt]");
    EXPECT_EQ(log.ereignisse().back().details["an"].toString(), "[entfernt:email]");
}

TEST_F(UsageLog, ThrottlesSavesAndKeepsTheNewestFiveHundred) {
    NutzerAnalyse log(*preferences, clock);
    for (int route = 0; route < 600; ++route) log.meldeRoute("/" + QString::number(route));
    EXPECT_EQ(storedCount(), 1);
    clock.advance(1s);
    log.meldeFehler(Error("now"), "zone");
    EXPECT_EQ(storedCount(), 500);
    EXPECT_EQ(log.ereignisse().front().bezeichnung, "/100");
}

TEST_F(UsageLog, SwitchedOffItForgetsAllButStillTellsOfIncidents) {
    NutzerAnalyse log(*preferences, clock);
    for (int error = 0; error < 6; ++error) log.meldeFehler(Error("early"), "zone");
    EXPECT_EQ(log.fruehVorfaelleAbholen().size(), 5u);
    settle();

    int incidents = 0;
    QObject::connect(&log, &NutzerAnalyse::vorfaelle, [&] { ++incidents; });
    preferences->setBool("ostrel.analyse.aktiv", false);
    log.meldeHttpFehler("GET", 500, "https://example.org/");
    settle();
    EXPECT_EQ(incidents, 1);
    EXPECT_TRUE(log.ereignisse().empty());
    EXPECT_EQ(storedCount(), 0);
}

}  // namespace
}  // namespace ostrel::test
