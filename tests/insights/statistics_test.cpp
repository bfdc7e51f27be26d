/*
 * Checks the figures behind the insights: which events count at all, how they are spread over
 * times of day, weekdays, rooms and two weekly windows, and how the results are worded. Events are
 * first reduced to time, room and whether they are one's own, then counted against a "now" that is
 * passed in. Most cases therefore sit right on a boundary, such as a minute before six or a
 * millisecond past a week.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "features/insights/insights_controller.h"
#include "features/insights/kommunikations_statistik.h"
#include "matrix/event.h"

namespace ostrel::test {
namespace {

const QDateTime kJetzt(QDate(2026, 3, 10), QTime(12, 0));  // a Tuesday

KommunikationsEreignis nachricht(const QDateTime& zeit, const QString& raum = "!a:x", bool eigene = false) {
    return {zeit, raum, eigene};
}

TEST(Statistics, NothingGivesCompleteZeros) {
    const KommunikationsStatistik leer = berechneKommunikationsStatistik({}, kJetzt);
    EXPECT_EQ(leer, KommunikationsStatistik{});
    // With nothing in the earlier week there is no base for a percentage, so the result is empty
    // rather than zero.
    EXPECT_FALSE(leer.trend.veraenderungProzent());
}

TEST(Statistics, CountsByDayTimeRoomAndWindow) {
    const QDate tag = kJetzt.date();
    std::vector<KommunikationsEreignis> ereignisse = {
        nachricht({tag, QTime(5, 59)}, "!a:x", true),
        nachricht({tag, QTime(6, 0)}, "!a:x", true),
        nachricht({tag, QTime(17, 59)}, "!a:x", true),
        nachricht({tag.addDays(-1), QTime(18, 0)}, "!b:x"),
    };
    const KommunikationsStatistik statistik = berechneKommunikationsStatistik(ereignisse, kJetzt);
    // The day falls into four parts of six hours from midnight. 5:59 and 6:00 lie on either side
    // of the first border, 17:59 and 18:00 on either side of the last.
    EXPECT_EQ(statistik.nachTageszeit, (std::array{1, 1, 1, 1}));
    // Index 0 is Monday: three events fall on Tuesday and one on the day before.
    EXPECT_EQ(statistik.nachWochentag, (std::array{1, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(statistik.gesamt, 4);
    EXPECT_EQ(statistik.eigene, 3);
    EXPECT_EQ(statistik.vonAnderen, 1);
    EXPECT_EQ(statistik.aktivsteRaeume, (QList<RaumStatistik>{{"!a:x", 3}, {"!b:x", 1}}));

    const InsightsAnsicht ansicht =
        insightsAnsicht(statistik, StringsEn, [](const QString& id) { return id; });
    EXPECT_EQ(ansicht.eigene, "You · 3 (75 %)");
    EXPECT_EQ(ansicht.andere, "Others · 1");
    // The share is measured against the busiest day, not the total: Tuesday has 3 of 4 events and
    // still gets 1.
    EXPECT_EQ(ansicht.wochentage[1].anteil, 1);
    EXPECT_EQ(ansicht.raeume[1].zahl, "1 messages");
    EXPECT_EQ(insightsAnsicht(statistik, StringsDe, [](const QString& id) { return id; }).eigene,
              "Eigene · 3 (75 %)");
}

TEST(Statistics, CountsByLocalTimeAcrossAChangeOfTheClock) {
    // A null value means that the variable was not set at all, which is restored differently from
    // an empty one.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The clocks went forward at 01:00 UTC on 29 March 2026 and back at 01:00 UTC on 25 October.
    std::vector<KommunikationsEreignis> ereignisse;
    // Each time would land elsewhere with the wrong offset. 04:00 UTC on 29 March is 06:00 in
    // summer time but 05:00 in winter time; 22:00 UTC on 24 October is Sunday 00:00 instead of
    // Saturday 23:00; 04:30 UTC a day later is 05:30 instead of 06:30.
    for (const QDateTime& utc : {
             QDateTime(QDate(2026, 3, 28), QTime(22, 59, 59, 999), QTimeZone::utc()),  // Sat 23:59:59
             QDateTime(QDate(2026, 3, 28), QTime(23, 0), QTimeZone::utc()),            // Sun 00:00
             QDateTime(QDate(2026, 3, 29), QTime(4, 0), QTimeZone::utc()),             // Sun 06:00
             QDateTime(QDate(2026, 10, 24), QTime(22, 0), QTimeZone::utc()),           // Sun 00:00
             QDateTime(QDate(2026, 10, 25), QTime(4, 30), QTimeZone::utc()),           // Sun 05:30
         }) {
        const matrix::Event event{.roomId = matrix::RoomId("!a:x"),
                                  .type = "m.room.message",
                                  .originServerTs = utc.toMSecsSinceEpoch()};
        ereignisse.push_back(*alsKommunikationsEreignis(event, matrix::UserId("@me:x")));
    }
    const KommunikationsStatistik statistik = berechneKommunikationsStatistik(ereignisse, kJetzt);
    // Put back only after the counting, which may still depend on the zone, and before the checks.
    zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
    EXPECT_EQ(statistik.nachWochentag, (std::array{0, 0, 0, 0, 0, 1, 4}));
    // Both midnights and 05:30 fall into the first part, 06:00 into the second, 23:59 into the
    // last.
    EXPECT_EQ(statistik.nachTageszeit, (std::array{3, 1, 0, 1}));
}

TEST(Statistics, TheTrendCountsTwoWeeksToTheMillisecond) {
    const qint64 woche = qint64{7} * 24 * 3600 * 1000;
    // An age of exactly one week still belongs to the recent window and exactly two weeks to the
    // one before; a millisecond more moves on. An event at this very instant, or 5 ms in the
    // future, counts in neither.
    const std::vector<std::pair<qint64, std::pair<int, int>>> alter = {
        {woche, {1, 0}},         {woche + 1, {0, 1}}, {2 * woche, {0, 1}},
        {2 * woche + 1, {0, 0}}, {0, {0, 0}},         {-5, {0, 0}},
    };
    for (const auto& [ms, fenster] : alter) {
        const auto trend = berechneKommunikationsStatistik({nachricht(kJetzt.addMSecs(-ms))}, kJetzt).trend;
        EXPECT_EQ(std::pair(trend.letzteSiebenTage, trend.vorherigeSiebenTage), fenster) << ms;
    }
    std::vector<KommunikationsEreignis> ereignisse;
    for (int i = 0; i < 10; ++i) ereignisse.push_back(nachricht(kJetzt.addDays(-1)));
    for (int i = 0; i < 4; ++i) ereignisse.push_back(nachricht(kJetzt.addDays(-8)));
    const KommunikationsStatistik statistik = berechneKommunikationsStatistik(ereignisse, kJetzt);
    // Ten messages after four are six more, and 6 / 4 is 150 %.
    EXPECT_EQ(statistik.trend.veraenderungProzent(), 150);
    EXPECT_EQ(insightsAnsicht(statistik, StringsEn, [](const QString& id) { return id; }).trendProzent,
              "+150 %");
    EXPECT_EQ(prozentText(-20), "-20 %");
    // Rounds to zero and then carries no plus sign.
    EXPECT_EQ(prozentText(0.2), "0 %");
}

TEST(Statistics, KeepsTheFiveMostActiveRooms) {
    std::vector<KommunikationsEreignis> ereignisse;
    // Room n gets n + 1 messages, so r6 leads with 7. The fifth place goes to r2 with 3, while r1
    // and r0 drop out.
    for (int raum = 0; raum < 7; ++raum) {
        for (int i = 0; i <= raum; ++i) ereignisse.push_back(nachricht(kJetzt, u"!r%1:x"_qs.arg(raum)));
    }
    const auto raeume = berechneKommunikationsStatistik(ereignisse, kJetzt).aktivsteRaeume;
    ASSERT_EQ(raeume.size(), 5);
    EXPECT_EQ(raeume.first(), (RaumStatistik{"!r6:x", 7}));
    EXPECT_EQ(raeume.last(), (RaumStatistik{"!r2:x", 3}));
}

TEST(Statistics, CountsMessagesStickersAndUndecryptableOnly) {
    const matrix::UserId ich("@me:x");
    // The result is empty for an event that does not count, so the checks below ask only whether
    // there is one.
    const auto event = [&](QString type, Json unsignedData = {}, std::optional<QString> stateKey = {}) {
        matrix::Event event{.roomId = matrix::RoomId("!a:x"),
                            .sender = ich,
                            .type = std::move(type),
                            .stateKey = std::move(stateKey),
                            .originServerTs = kJetzt.toMSecsSinceEpoch()};
        event.unsignedData = std::move(unsignedData);
        return alsKommunikationsEreignis(event, ich);
    };
    EXPECT_TRUE(event("m.room.message"));
    EXPECT_TRUE(event("m.sticker"));
    EXPECT_TRUE(event("m.room.encrypted"));
    EXPECT_TRUE(event("m.room.message")->istEigene);
    EXPECT_FALSE(event("m.room.member", {}, ""));
    EXPECT_FALSE(event("m.reaction"));
    // The mere presence of the key marks a message as redacted; its object is empty here.
    EXPECT_FALSE(event("m.room.message", Json::object({{"redacted_because", Json::object()}})));
}

}  // namespace
}  // namespace ostrel::test
