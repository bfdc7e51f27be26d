#include "core/utils/format.h"

#include <gmock/gmock.h>

#include <QElapsedTimer>

#include "core/utils/describe_error.h"
#include "core/utils/emoji_runs.h"
#include "core/utils/initials.h"
#include "matrix/errors.h"

namespace ostrel::test {
namespace {

const QDateTime kNow(QDate(2025, 3, 31),
                     QTime(0, 1));  // a Monday, the day after Europe's clocks went forward

TEST(Format, SizesAndDurations) {
    const std::pair<qint64, QString> sizes[] = {{-5, "-5 B"},
                                                {1023, "1023 B"},
                                                {1024, "1.0 KB"},
                                                {1280, "1.3 KB"},
                                                {10239, "10.0 KB"},
                                                {10752, "11 KB"},
                                                {1048575, "1024 KB"},
                                                {qint64{5} << 40, "5.0 TB"},
                                                {qint64{1} << 52, "4096 TB"}};
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(formatFileSize(bytes), text);

    const std::pair<int, QString> durations[] = {{-1000, "0:00"},
                                                 {59'900, "0:59"},
                                                 {750'000, "12:30"},
                                                 {3'723'000, "1:02:03"},
                                                 {90'000'000, "25:00:00"}};
    for (const auto& [length, text] : durations)
        EXPECT_EQ(formatPlaybackDuration(std::chrono::milliseconds(length)), text);
}

TEST(Format, ListTimestampsCountCalendarDays) {
    const std::tuple<QDateTime, QString, QString> cases[] = {
        {kNow.addDays(3), "00:01", "00:01"},
        {kNow.addSecs(-120), "Yesterday", "Gestern"},
        {kNow.addDays(-6), "Tue", "Di."},
        {kNow.addDays(-26), "Mar 5", "5. März"},
        {kNow.addDays(-26).addYears(-1), "3/5/2024", "5.3.2024"}};
    for (const auto& [time, english, german] : cases) {
        EXPECT_EQ(formatListTimestamp(time, kNow, StringsEn), english);
        EXPECT_EQ(formatListTimestamp(time, kNow, StringsDe), german);
    }
    EXPECT_EQ(formatTime(kNow, false, StringsEn), "12:01 AM");
    EXPECT_EQ(formatTime(kNow, false, StringsDe), "00:01");
}

TEST(Format, PastAndFutureMoments) {
    const std::pair<int, QString> past[] = {{-500, "Just now"},
                                            {59, "Just now"},
                                            {60, "1 minute ago"},
                                            {3600, "1 hour ago"},
                                            {30 * 86400 - 3600, "29 days ago"},
                                            {391 * 86400 - 7200, "Mar 5, 2024"}};
    for (const auto& [seconds, text] : past)
        EXPECT_EQ(formatRelativeTime(kNow.addSecs(-seconds), kNow, StringsEn), text);

    const std::pair<int, QString> future[] = {
        {0, "heute um 00:01"}, {1, "morgen um 00:01"}, {6, "So um 00:01"}, {7, "7.4.2025 um 00:01"}};
    for (const auto& [days, text] : future)
        EXPECT_EQ(formatScheduleTime(kNow.addDays(days), kNow, StringsDe), text);
}

TEST(Format, PreviewsDropMarkdownAndKeepCharactersWhole) {
    const std::pair<QString, QString> cases[] = {
        {"**bold**\n\n> quoted", "bold quoted"},
        {"## Title\n```cpp\ncode\n``` and `x`", "Title code and x"},
        {"[a [b] c [site](https://example.org) ~~no~~ _it_ *em* __u__", "[a [b] c site no it em u"},
        {"snake_case_name 2*3*4 #tag", "snake_case_name 2*3*4 #tag"},
        {QString(141, 'x'), QString(139, 'x') + "…"},
        {QString(138, 'x') + "😀😀", QString(138, 'x') + "…"}};
    for (const auto& [text, line] : cases) EXPECT_EQ(oneLine(text), line);
}

TEST(Format, HostileMarkdownTakesLinearTime) {
    QElapsedTimer timer;
    timer.start();
    for (const QString& unit : {QString("["), QString("[a]("), QString("*a"), QString("`"), QString("\n ")})
        EXPECT_LE(oneLine('#' + unit.repeated(300'000)).size(), 140);
    EXPECT_LT(timer.elapsed(), 10'000);  // quadratic time would be minutes
}

TEST(Format, ErrorsAreDescribedForPeople) {
    const auto refusal = [](const char* message) {
        return matrix::MatrixError(403, Json::object({{"errcode", "M_FORBIDDEN"}, {"error", message}}));
    };
    EXPECT_EQ(describeError(refusal("Not allowed")), "Not allowed");
    EXPECT_EQ(describeError(refusal("")), "M_FORBIDDEN");
    EXPECT_EQ(describeError(matrix::FileTooBigError(1 << 30, 50 << 20), StringsDe),
              "Diese Datei ist größer, als dieser Homeserver erlaubt (max. 50 MB).");
    EXPECT_EQ(describeError(Error("Exception: gone")), "gone");
    EXPECT_EQ(describeError(Error("SocketException: gone")), "Socketgone");
    EXPECT_EQ(describeError(Error("failed: Exception: gone, Exception: again")),
              "failed: gone, Exception: again");
}

TEST(Format, Initials) {
    const std::pair<QString, QString> cases[] = {{"Anna Berg", "AB"},
                                                 {"@kim:server", "KI"},
                                                 {" #room-alias:server ", "RA"},
                                                 {"Team (alt)", "TE"},
                                                 {"(alt)", "AL"},
                                                 {"!!!", "!"},
                                                 {"", "?"},
                                                 {"🎉 party", "PA"},
                                                 {"👩🏽‍💻", "👩🏽‍💻"}};
    for (const auto& [name, initials] : cases) EXPECT_EQ(initialsFor(name), initials);
}

TEST(Format, FindsEmojiButNotSymbolsOrDigits) {
    const std::pair<QString, QStringList> cases[] = {
        {"plain 123 # © ❤ ☺\uFE0E — 漢", {}},
        {"a❤️b 1️⃣2", {"❤️", "1️⃣"}},
        {"👩🏽‍💻🇩🇪 x ☝🏽 ©️", {"👩🏽‍💻🇩🇪", "☝🏽", "©️"}}};
    for (const auto& [text, expected] : cases) {
        QStringList runs;
        for (const TextRun& run : findEmojiRuns(text)) runs.append(text.mid(run.start, run.length));
        EXPECT_EQ(runs, expected);
    }
}

}  // namespace
}  // namespace ostrel::test
