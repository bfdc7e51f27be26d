/*
 * Checks the transcription rules that need no window. The pure functions get literal inputs on
 * both sides of each boundary, while the transcriber talks to a scripted server and the file store
 * works on a real encrypted database in a temporary folder. The store tests build several stores
 * one after another over the same client, so that what a later one reads must have come from the
 * database. The sharing test fills the account data beyond its size limit and looks at what is
 * left.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "base/clock.h"
#include "base/digest.h"
#include "base/files.h"
#include "base/http_client.h"
#include "base/worker.h"
#include "features/transcription/server_transcriber.h"
#include "features/transcription/transcript.h"
#include "features/transcription/transcript_sharing.h"
#include "features/transcription/transcript_store.h"
#include "matrix/client.h"
#include "matrix/store/store.h"
#include "support/await.h"
#include "support/fake_clock.h"
#include "support/scripted_server.h"

namespace ostrel::test {
namespace {

using enum TranscriptionErrorKind;

TEST(TranscriptionRules, EstimatesAndTimeouts) {
    // The estimate runs from one to two times the length, so 15 s gives 15 s to 30 s. Just below
    // 15 s, or with an unknown length, there is none.
    EXPECT_EQ(transcriptionEstimate(15s), std::pair(Duration(15s), Duration(30s)));
    EXPECT_EQ(transcriptionEstimate(14'900ms), std::nullopt);
    EXPECT_EQ(transcriptionEstimate(std::nullopt), std::nullopt);
    // The values fit 60 s plus two for each whole second recorded, capped at 180 s: 59.9 s counts
    // as 59 and gives 60 + 118 = 178.
    EXPECT_EQ(dictationTimeout(500ms), 60s);
    EXPECT_EQ(dictationTimeout(59'900ms), 178s);
    EXPECT_EQ(dictationTimeout(60s), 180s);
    EXPECT_EQ(dictationTimeout(600s), 180s);

    // A job counts as another's only if it has run for more than 5 s longer than the time given:
    // 20 - 14 = 6 does, 20 - 15 = 5 does not. An idle or unknown status never counts here.
    const ServerTranscriptionStatus busyFor20{.runningFor = 20s};
    EXPECT_TRUE(serverBusyWithOther(busyFor20, 14s));
    EXPECT_FALSE(serverBusyWithOther(busyFor20, 15s));
    EXPECT_FALSE(serverBusyWithOther(ServerTranscriptionStatus{}, 0s));
    EXPECT_FALSE(serverBusyWithOther(std::nullopt, 0s));
}

TEST(TranscriptionRules, LanguageAndEndpoint) {
    // The territory is dropped, so Austrian German is plain "de". The C locale names no language
    // and falls back to "de" too.
    EXPECT_EQ(transcriptionLanguage(QLocale(QLocale::German, QLocale::Austria)), "de");
    EXPECT_EQ(transcriptionLanguage(QLocale(QLocale::English)), "en");
    EXPECT_EQ(transcriptionLanguage(QLocale(QLocale::Hebrew)), "he");
    EXPECT_EQ(transcriptionLanguage(QLocale::c()), "de");
    // Scheme, host and port stay, while path and query of the homeserver's address are replaced.
    // The second argument is appended to the endpoint.
    EXPECT_EQ(transcriptionEndpoint(QUrl("https://example.org:8448/matrix?x=1")),
              QUrl("https://example.org:8448/_ostrel/v1/transcribe"));
    EXPECT_EQ(transcriptionEndpoint(QUrl("https://example.org/"), "/status"),
              QUrl("https://example.org/_ostrel/v1/transcribe/status"));
    EXPECT_EQ(TranscriptionException(busy).message(), "TranscriptionException(busy)");
    EXPECT_EQ(TranscriptionException(download, "empty file").message(),
              "TranscriptionException(download: empty file)");
}

TEST(TranscriptionRules, StatusCodesOfAnUpload) {
    // No kind means success. A 500 is told apart by its body: "Frist" in either spelling makes it
    // overloaded, other text a plain failure.
    const std::tuple<int, QByteArray, std::optional<TranscriptionErrorKind>> cases[] = {
        {200, "", std::nullopt},
        {401, "", unauthorized},
        {403, "", unauthorized},
        {404, "", notOffered},
        {405, "", notOffered},
        {408, "", overloaded},
        {504, "", overloaded},
        {413, "", tooLarge},
        {429, "", busy},
        {503, "", busy},
        {502, "", network},
        {500, "Frist verstrichen", overloaded},
        {500, "FRIST", overloaded},
        {500, "oops", failed},
        {400, "", failed},
    };
    // The status is printed because all rows fail on the same line.
    for (const auto& [status, body, kind] : cases)
        EXPECT_EQ(transcribeErrorKind(status, body), kind) << status;
}

TEST(TranscriptionRules, StatusReplies) {
    const auto parsed = [](const char* json) { return parseServerTranscriptionStatus(Json::parse(json)); };
    // Seconds are rounded to the nearest millisecond, not cut: 12.3456 s becomes 12,346 ms. The
    // other keys leave no trace in the result.
    EXPECT_EQ(parsed(R"({"engine": "x", "laeuft_seit_s": 12.3456, "bereit": true})"),
              ServerTranscriptionStatus{.runningFor = 12'346ms});
    // A negative or non-numeric running time reads as an idle server, whereas a reply that is no
    // object is no status at all.
    EXPECT_EQ(parsed(R"({"laeuft_seit_s": -1})"), ServerTranscriptionStatus{});
    EXPECT_EQ(parsed(R"({"laeuft_seit_s": "12"})"), ServerTranscriptionStatus{});
    EXPECT_EQ(parsed("[1]"), std::nullopt);
}

TEST(TranscriptionRules, AnAnswerIsReadOnlyAsFarAsATranscriptReaches) {
    ScriptedServer homeserver;
    FakeClock clock;
    NetworkHttpClient http{clock};
    const ServerTranscriber transcriber(http, clock);
    const QByteArray text = R"({"text": "hello"})";
    // The 2 MiB of spaces after the object are still valid JSON, so parsing alone would not fail;
    // it is the length that makes the transcriber throw.
    homeserver.on("POST", "/_ostrel/v1/transcribe$", script::answer({200, text + QByteArray(2 << 20, ' ')}));
    const auto transcribe = [&] {
        return transcriber.transcribe("token", "audio", homeserver.url(), "de", 60s, {});
    };
    EXPECT_THROW(await(transcribe()), TranscriptionException);
    // The same text without the padding goes through, which shows that nothing but the length was
    // refused.
    homeserver.on("POST", "/_ostrel/v1/transcribe$", script::answer({200, text}));
    EXPECT_EQ(await(transcribe()), "hello");
}

TEST(TranscriptStores, MemoryKeepsTheNewest2000) {
    MemoryTranscriptStore store;
    for (int i = 0; i < 2000; ++i) store.put(QString::number(i), "text");
    // Writing "0" again moves it behind "1999". The next new key therefore pushes out "1", by then
    // the oldest, and the size stays at 2000.
    store.put("0", "again");  // now the newest
    store.put("2000", "text");
    EXPECT_EQ(store.size(), 2000);
    EXPECT_EQ(store.find("0"), "again");
    EXPECT_EQ(store.find("1"), std::nullopt);
    EXPECT_EQ(store.entries().back().first, "2000");
}

TEST(TranscriptStores, LiveInTheEncryptedDatabaseAndTakeOverTheFilesOfEarlierVersions) {
    QTemporaryDir folder;
    Worker files("test");
    SystemClock clock;
    const matrix::ClientConfig config{.name = "ostrel",
                                      .databasePath = QDir(folder.path()).filePath("ostrel.sqlite"),
                                      .storeKey = secureRandomBytes(32)};
    auto client = await(matrix::Client::open(config, clock));
    Json many = Json::object();
    for (int i = 0; i < 2500; ++i) many.set(QString::number(i), "text " + QString::number(i));
    // A value that is no text must be skipped, without taking one of the 2000 places.
    many.set("odd", 5);
    const QString old = QDir(folder.path()).filePath("ostrel_transcripts.ostrel.json");
    writeFileAtomically(old, many.serialize());
    const QString shared = QDir(folder.path()).filePath("ostrel_transcripts.json");
    writeFileAtomically(shared, R"({"$old": "of all accounts"})");

    {
        FileTranscriptStore store(*client, folder.path(), files);
        // This entry is written before the old file has been taken over and must survive that. It
        // fills one place, so 1999 remain for the file: "501" to "2499".
        await(store.write("$early", "before the load"));
        EXPECT_EQ(await(store.count()), 2000);
        EXPECT_EQ(await(store.read("500")), std::nullopt);
        EXPECT_EQ(await(store.read("501")), "text 501");
        EXPECT_EQ(await(store.read("$early")), "before the load");
        EXPECT_FALSE(QFile::exists(old));
        EXPECT_FALSE(QFile::exists(shared));
        await(store.write("$new", "the quince harvest"));
    }
    // Each call makes a new store with nothing in memory, so its answers show what the earlier one
    // really saved.
    const auto reopened = [&] { return FileTranscriptStore(*client, folder.path(), files); };
    EXPECT_EQ(await(reopened().read("$new")), "the quince harvest");
    EXPECT_EQ(await(reopened().read("2499")), "text 2499");

    auto store = reopened();
    await(store.clear());
    EXPECT_EQ(await(reopened().count()), 0);

    // A crash between the copy and the deletion finds the file again, and loses nothing of either.
    await(store.write("$kept", "the quince harvest"));
    // "$kept" is in the database and in the file with different texts; the database wins, and only
    // "$again" is taken from the file.
    writeFileAtomically(old, R"({"$again": "from the file", "$kept": "older"})");
    EXPECT_EQ(await(reopened().read("$again")), "from the file");
    EXPECT_EQ(await(reopened().read("$kept")), "the quince harvest");
    EXPECT_FALSE(QFile::exists(old));

    client.reset();
    // The client opened here dies when the lambda returns, so the store outlives it. It must then
    // go on in memory instead of reaching for a closed database.
    FileTranscriptStore orphan = [&] {
        auto other = await(matrix::Client::open(config, clock));
        return FileTranscriptStore(*other, folder.path(), files);
    }();
    await(orphan.write("$a", "in memory"));
    EXPECT_EQ(await(orphan.read("$a")), "in memory");
}

TEST(SharedTranscripts, TrimToTheirBytesOldestFirst) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // An entry without a time counts as older than those with one. The others are stamped in
    // rising order, so "$0" goes before "$199".
    Json shared = Json::object({{"$no-time", Json::object({{"text", "x"}})}});
    for (int i = 0; i < 200; ++i)
        shared.set("$" + QString::number(i),
                   Json::object({{"text", QString(300, u'a')}, {"ts", now.toMSecsSinceEpoch() - 1000 + i}}));
    const Json trimmed = withSharedTranscript(shared, "$new", "newest", now);
    // The limit applies to the whole account data, so the enclosing "transcripts" object is
    // measured too.
    const qsizetype size = Json::object({{"transcripts", Json(trimmed)}}).serialize().size();
    EXPECT_LE(size, kMaxSharedTranscriptsBytes);
    // One entry takes about 340 bytes. More than 400 bytes of free room would mean that one was
    // dropped needlessly.
    EXPECT_GT(size, kMaxSharedTranscriptsBytes - 400) << "only as many as needed are dropped";
    EXPECT_FALSE(trimmed["$no-time"].exists());
    EXPECT_FALSE(trimmed["$0"].exists());
    EXPECT_TRUE(trimmed["$199"].exists());
    EXPECT_EQ(sharedTranscriptText(trimmed, "$new"), "newest");
    EXPECT_EQ(trimmed["$new"]["ts"].toInt(), now.toMSecsSinceEpoch());

    const Json huge = withSharedTranscript(Json::object(), "$big", QString(60'000, u'b'), now);
    EXPECT_EQ(huge.view().size(), 1) << "a single entry stays whatever its size";
    // A text of nothing but spaces counts as no transcript.
    EXPECT_EQ(sharedTranscriptText(Json::object({{"$e", Json::object({{"text", "  "}})}}), "$e"),
              std::nullopt);
}

}  // namespace
}  // namespace ostrel::test
