/*
 * Pins down how automatic error reports are held back: a limiter that is asked with darf and told
 * with vermerke, a count of server errors per endpoint, the reduction of request URLs to keys
 * without ids, and the choice of errors that deserve a report. Times are passed in as offsets from
 * one fixed instant, so nothing here has to wait for a minute or a day to go by.
 */
#include <gtest/gtest.h>

#include "features/feedback/automatische_meldung.h"

namespace ostrel::test {
namespace {

const QDateTime kStart(QDate(2025, 3, 14), QTime(10, 0));

TEST(AutomaticReports, ThrottleLimitsCountGapAndKey) {
    MeldeDrossel drossel;
    EXPECT_TRUE(drossel.darf("a", kStart));
    // Asking and recording are separate steps: "b" is allowed at 60 s, yet it takes up a place
    // only through vermerke at 120 s.
    drossel.vermerke("a", kStart);
    EXPECT_FALSE(drossel.darf("b", kStart.addSecs(59)));
    EXPECT_TRUE(drossel.darf("b", kStart.addSecs(60)));
    EXPECT_FALSE(drossel.darf("a", kStart.addSecs(120)));
    drossel.vermerke("b", kStart.addSecs(120));
    drossel.vermerke("c", kStart.addSecs(240));
    // "d" is a new key and the last report is 120 s old, so neither key nor gap explains this
    // refusal: a, b and c have used up the count.
    EXPECT_FALSE(drossel.darf("d", kStart.addSecs(360)));

    // What a new run loads holds the key for a day, and no longer.
    const MeldeDrossel morgen(24h, drossel.gemeldet());
    EXPECT_FALSE(morgen.darf("a", kStart.addSecs(24 * 3600 - 1)));
    EXPECT_TRUE(morgen.darf("a", kStart.addDays(1)));
}

TEST(AutomaticReports, ServerErrorsCountWithinTenMinutes) {
    ServerfehlerZaehler zaehler;
    // The answer is true when the window holds exactly three errors: 0, 4, 8 at minute 8, then 4,
    // 8, 12 at minute 12 once 0 has dropped out. Minute 13 is a fourth, so it stays false.
    const std::vector<std::pair<int, bool>> minuten = {
        {0, false}, {4, false}, {8, true}, {12, true}, {13, false}};
    for (const auto& [minute, ausgeloest] : minuten)
        EXPECT_EQ(zaehler.zaehle("GET /x", kStart.addSecs(minute * 60)), ausgeloest) << minute;
    EXPECT_FALSE(zaehler.zaehle("GET /y", kStart));
}

TEST(AutomaticReports, EndpointKeysHideIds) {
    EXPECT_EQ(endpunktSchluessel("PUT", "https://hs/_matrix/client/v3/rooms/%21r%3As/send/m.room.message/17"),
              "PUT /_matrix/client/*/rooms/*/send/m.room.message/*");
    // Other rooms and transaction ids must give the same key, or errors of one endpoint would
    // never add up.
    EXPECT_EQ(endpunktSchluessel("PUT", "https://hs/_matrix/client/v3/rooms/!a:s/send/m.room.message/18"),
              endpunktSchluessel("PUT", "https://hs/_matrix/client/v3/rooms/!b:t/send/m.room.message/99"));
    EXPECT_EQ(endpunktSchluessel("GET", "/_matrix/client/r0/profile/@a:b"),
              "GET /_matrix/client/*/profile/*");
    EXPECT_THROW(endpunktSchluessel("GET", "https://hs/a/%zz"), std::exception);
}

TEST(AutomaticReports, OnlyRealErrorsAreWorthAReport) {
    const auto fehler = [](Json details, QString text = "boom") {
        return AnalyseEreignis{kStart, AnalyseArt::fehler, std::move(text), std::move(details)};
    };
    EXPECT_TRUE(istMeldewuerdig(fehler(Json::object({{"typ", "Error"}}))));
    EXPECT_FALSE(istMeldewuerdig(fehler(Json::object({{"stumm", true}}))));
    EXPECT_FALSE(istMeldewuerdig(fehler(Json::object({{"harmlos", true}}))));
    EXPECT_FALSE(istMeldewuerdig(fehler(Json::object({{"typ", "HttpError"}}))));
    EXPECT_FALSE(istMeldewuerdig(fehler(Json::object(), "Failed host lookup: x")));
    EXPECT_FALSE(istMeldewuerdig({kStart, AnalyseArt::behandelt, "boom"}));
}

}  // namespace
}  // namespace ostrel::test
