/*
 * Checks how a room's events are sorted into media, files and links, first as plain functions on
 * events made in memory, then through the controller that pages a real history. The function tests
 * pin down names, sizes, categories, labels and month groups, and that collecting in slices gives
 * the same lists as collecting at once. The controller tests send real messages to a homeserver
 * and put a proxy in between to make one page fail. They then follow the controller's state
 * through the failure, the retry and a later edit.
 */
#include "features/room_details/files/room_files.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>

#include "features/room_details/files/room_files_screen.h"
#include "matrix/client.h"
#include "support/await.h"
#include "support/homeserver.h"
#include "support/matrix_user.h"
#include "support/scripted_server.h"

namespace ostrel::test {
namespace {

// The id is made from the event's own address, so events that are alive together have different
// ids. The timestamp matters only to the grouping by month.
matrix::EventPtr message(const Json& content, qint64 ts = 0) {
    auto event = std::make_shared<matrix::Event>();
    event->type = "m.room.message";
    event->id = matrix::EventId("$" + QString::number(reinterpret_cast<quintptr>(event.get())));
    event->content = content;
    event->originServerTs = ts;
    return event;
}

TEST(RoomFiles, FileCategoryFollowsMimeTypeMessageTypeAndExtension) {
    // An extension counts in any letter case and outranks the message type: "Talk.PDF" is a PDF
    // though sent as m.audio. A mime type outranks the message type too, as the m.file with
    // audio/ogg shows. In ".key" the only dot begins the name, and it falls under other.
    const struct {
        QString mime, type, name;
        FileCategory category;
    } cases[] = {
        {"", "m.file", "Report.PDF", FileCategory::pdf},
        {"", "m.audio", "Talk.PDF", FileCategory::pdf},
        {"application/pdf", "m.file", "x", FileCategory::pdf},
        {"text/csv", "m.file", "table", FileCategory::document},
        {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", "m.file", "a",
         FileCategory::document},
        {"", "m.file", "notes.docx", FileCategory::document},
        {"", "m.audio", "song.mp3", FileCategory::audio},
        {"audio/ogg", "m.file", "song", FileCategory::audio},
        {"application/zip", "m.file", "a.zip", FileCategory::other},
        {"", "m.file", ".key", FileCategory::other},
        {"", "m.file", "archive.tar.gz", FileCategory::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileCategoryFor(c.mime, c.type, c.name), c.category)
            << (c.mime + " " + c.name).toStdString();

    // Each value needs some tidying: filename goes before body and loses its spaces, the mime type
    // is put in lower case, and the fraction of 2048.7 is cut off to give 2048.
    const matrix::EventPtr file =
        message(Json::object({{"msgtype", "m.file"},
                              {"body", "ignored"},
                              {"filename", " Plan.PDF "},
                              {"info", Json::object({{"mimetype", "Application/PDF"}, {"size", 2048.7}})}}));
    EXPECT_EQ(attachmentNameOf(*file), "Plan.PDF");
    EXPECT_EQ(attachmentMimeOf(*file), "application/pdf");
    EXPECT_EQ(attachmentSizeOf(*file), 2048);
    EXPECT_EQ(fileCategoryOf(*file), FileCategory::pdf);
    // A string where the info object belongs gives no size, not a size of 0. Among the numbers
    // below, 0x1p63 is the edge case: 2^63 is one more than the largest signed 64-bit integer.
    EXPECT_EQ(attachmentSizeOf(*message(Json::object({{"info", "big"}}))), std::nullopt);
    // Any member can declare a size; one beyond what 64 bits hold is unknown, not a wrapped negative number.
    for (const double huge : {1e300, -1e300, 0x1p63})
        EXPECT_EQ(attachmentSizeOf(*message(Json::object({{"info", Json::object({{"size", huge}})}}))),
                  std::nullopt);
}

TEST(RoomFiles, TheKindOfAFileIsItsShortExtensionElseItsCategory) {
    // Only the last extension counts, so "archive.tar.gz" gives GZ. "docx" with four characters is
    // still short, while "jpeg2k" and "backup" with six are not: the first falls back to PDF by
    // its mime type, the second to the plain word for a file.
    const struct {
        QString msgtype, name, mime, en, de;
    } cases[] = {
        {"m.file", "archive.tar.gz", "", "GZ", "GZ"},
        {"m.file", "report.docx", "", "DOCX", "DOCX"},
        {"m.file", "scan.jpeg2k", "application/pdf", "PDF", "PDF"},
        {"m.file", "photo.backup", "", "File", "Datei"},
        {"m.file", ".hidden", "", "File", "Datei"},
        {"m.file", "README", "text/plain", "Documents", "Dokumente"},
        {"m.audio", "recording", "", "Audio", "Audio"},
        {"m.audio", "song.mp3", "", "MP3", "MP3"},
    };
    for (const auto& c : cases) {
        const matrix::EventPtr event = message(Json::object(
            {{"msgtype", c.msgtype}, {"body", c.name}, {"info", Json::object({{"mimetype", c.mime}})}}));
        // An extension reads the same in both languages, while a category is translated, as in
        // Documents and Dokumente.
        EXPECT_EQ(fileKindLabel(*event, StringsEn), c.en) << c.name.toStdString();
        EXPECT_EQ(fileKindLabel(*event, StringsDe), c.de) << c.name.toStdString();
    }
}

TEST(RoomFiles, MessagesAreSortedIntoMediaFilesAndLinks) {
    // The matched address "x" is neither link of the message that carries this preview. As it is
    // the only preview, its title, trimmed to "Weather", still goes to both.
    const Json onePreview = Json::array({Json::object({{"og:title", " Weather "}, {"matched_url", "x"}})});
    // Listed in the opposite order to the links in the text, so the titles come out right only if
    // they are matched by address and not by position.
    const Json twoPreviews =
        Json::array({Json::object({{"og:title", "Ducks"}, {"matched_url", "https://b.org"}}),
                     Json::object({{"og:title", " "}, {"matched_url", "https://a.org"}})});
    const matrix::EventPtr photo = message(Json::object({{"msgtype", "m.image"}, {"body", "p.png"}}));
    const matrix::EventPtr video = message(Json::object({{"msgtype", "m.video"}, {"body", "v.mp4"}}));
    const matrix::EventPtr file = message(Json::object({{"msgtype", "m.file"}, {"body", "a.pdf"}}));
    const matrix::EventPtr song = message(Json::object({{"msgtype", "m.audio"}, {"body", "s.mp3"}}));
    const matrix::EventPtr voice = message(Json::object(
        {{"msgtype", "m.audio"}, {"body", "v.ogg"}, {"org.matrix.msc3245.voice", Json::object()}}));
    // The member is present but null, so only a test of its value, not of its presence, keeps this
    // one among the files.
    const matrix::EventPtr nullVoice = message(
        Json::object({{"msgtype", "m.audio"}, {"body", "n.ogg"}, {"org.matrix.msc3245.voice", nullptr}}));
    // The first address occurs twice and is listed once, and the comma after the second does not
    // belong to it. This message therefore gives two links.
    const matrix::EventPtr titled =
        message(Json::object({{"msgtype", "m.text"},
                              {"body", "https://a.org and https://b.org, https://a.org"},
                              {"com.rudivu.linkpreviews", onePreview}}));
    const matrix::EventPtr matched = message(Json::object({{"msgtype", "m.text"},
                                                           {"body", "https://a.org then https://b.org"},
                                                           {"com.rudivu.linkpreviews", twoPreviews}}));
    // An edit gives no link of its own, even though its body holds an address.
    const matrix::EventPtr edit = message(
        Json::object({{"msgtype", "m.text"},
                      {"body", "* https://edit.org"},
                      {"m.relates_to", Json::object({{"rel_type", "m.replace"}, {"event_id", "$x"}})}}));
    // A deleted message keeps its type but has empty content, and redacted_because in its unsigned
    // data marks it. It lands in no list and still counts as scanned.
    auto redacted = std::make_shared<matrix::Event>(*message(Json::object()));
    redacted->unsignedData =
        Json::object({{"redacted_because", Json::object({{"type", "m.room.redaction"}})}});
    // The body holds an address that must not be listed, because the type is not that of a
    // message.
    auto state = std::make_shared<matrix::Event>(*message(Json::object({{"body", "https://state.org"}})));
    state->type = "m.room.topic";

    // Eleven events in all, of which the topic is not a message: that leaves the 10 expected as
    // scanned.
    const QList<matrix::EventPtr> events{photo,  video,   file, song,     voice, nullVoice,
                                         titled, matched, edit, redacted, state};
    for (int pass = 0; pass < 2; ++pass) {  // the second reads the links from the cache
        const RoomFiles files = collectRoomFiles(events, true, nullptr, nullptr);
        EXPECT_EQ(files.media, (QList<matrix::EventPtr>{photo, video}));
        EXPECT_EQ(files.files, (QList<matrix::EventPtr>{file, song, nullVoice}))
            << "a null marker is no voice";
        EXPECT_EQ(files.scannedMessages, 10) << "edits and deleted messages count, state events do not";
        EXPECT_TRUE(files.complete);
        // Two links from the titled message and two from the matched one, in the order of the
        // events and, within a message, in the order of the text.
        ASSERT_EQ(files.links.size(), 4);
        EXPECT_EQ(files.links[0].url, "https://a.org");
        EXPECT_EQ(files.links[0].title, "Weather") << "one preview titles every link of its message";
        EXPECT_EQ(files.links[1].url, "https://b.org");
        EXPECT_EQ(files.links[1].title, "Weather");
        EXPECT_EQ(files.links[1].event, titled);
        EXPECT_EQ(files.links[2].title, std::nullopt) << "a blank title gives none";
        EXPECT_EQ(files.links[3].url, "https://b.org");
        EXPECT_EQ(files.links[3].title, "Ducks");
        EXPECT_EQ(files.links[3].text, "https://a.org then https://b.org");
    }
}

TEST(RoomFiles, ACollectionInSlicesSortsAsOneDoes) {
    // 10,000 events of each kind in turn, enough that the work has to be split. The last index,
    // 29,999, leaves a remainder of 2 and is thus a link, which the check of the last address
    // below relies on.
    QList<matrix::EventPtr> events;
    for (int i = 0; i < 30'000; ++i) {
        events.append(i % 3 == 0   ? message(Json::object({{"msgtype", "m.image"}, {"body", "p.png"}}))
                      : i % 3 == 1 ? message(Json::object({{"msgtype", "m.file"}, {"body", "a.pdf"}}))
                                   : message(Json::object({{"msgtype", "m.text"},
                                                           {"body", QString("https://%1.org").arg(i)}})));
    }
    // The dispatcher emits awake when it returns from a call that could block, so the counter
    // rises while the event loop runs.
    int turns = 0;
    const QMetaObject::Connection counting = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] { ++turns; });
    const RoomFiles sliced = await(collectRoomFilesInSlices(events, true, nullptr, {}));
    // The connection has no context object that would end it, and its lambda refers to a local
    // variable. Left in place, it would write to that variable after the test has returned.
    QObject::disconnect(counting);
    const RoomFiles whole = collectRoomFiles(events, true, nullptr, nullptr);
    EXPECT_EQ(sliced.media, whole.media);
    EXPECT_EQ(sliced.files, whole.files);
    ASSERT_EQ(sliced.links.size(), whole.links.size());
    EXPECT_EQ(sliced.links.back().url, "https://29999.org");
    EXPECT_EQ(sliced.scannedMessages, 30'000);
    EXPECT_GT(turns, 0) << "it let the event loop run between slices";

    // A superseded collection goes no further.
    std::stop_source superseded;
    // The stop is requested before the collection begins, so none of the 30,000 events may be
    // scanned, not even a first slice.
    superseded.request_stop();
    EXPECT_EQ(
        await(collectRoomFilesInSlices(events, true, nullptr, {}, superseded.get_token())).scannedMessages,
        0);
}

// Only neighbours are joined: January, January, February, January gives three groups of 2, 1 and 1
// events, not two groups. The order of the list is thereby kept.
TEST(RoomFiles, GroupsByMonthKeepRunsApart) {
    // Noon on the 15th is far enough from both ends of the month that no time zone can move it
    // into another.
    const auto at = [](int month) {
        return message(Json::object(), QDateTime(QDate(2026, month, 15), QTime(12, 0)).toMSecsSinceEpoch());
    };
    const QList<matrix::EventPtr> events{at(1), at(1), at(2), at(1)};
    const auto groups =
        groupByMonth<matrix::EventPtr>(events, [](const matrix::EventPtr& event) { return monthOf(*event); });
    ASSERT_EQ(groups.size(), 3);
    // A group's key is the first midnight of its month in local time, not the time of one of its
    // events.
    EXPECT_EQ(groups[0].first, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    EXPECT_EQ(groups[0].second.size(), 2);
    EXPECT_EQ(groups[1].first.date().month(), 2);
    // Compares the event itself, since a count of 1 would not show that the later January stayed
    // last.
    EXPECT_EQ(groups[2].second, QList<matrix::EventPtr>{events[3]});
}

// The address names no upload. The lists are built from what the events say, and the content is
// not fetched here.
Json file(const QString& msgtype, const QString& name, const QString& mime) {
    return Json::object({{"msgtype", msgtype},
                         {"body", name},
                         {"url", "mxc://localhost/none"},
                         {"info", Json::object({{"mimetype", mime}, {"size", 1000}})}});
}

// The files, photos and links are the oldest messages and 560 fillers the newest. Paging runs from
// new to old, so the pages before the failure hold nothing to list, and a list can fill only if
// the retry goes on to the beginning.
TEST(RoomFilesController, PagesTheWholeHistoryAndResumesAfterAFailedPage) {
    // Hundreds of events: behind all that the other tests ask of the shared homeserver, they take minutes.
    const PrivateHomeserver homeserver;
    // This user writes straight to the homeserver. Its requests do not pass the proxy, so they
    // neither trip the scripted failure nor appear among the requests checked at the end.
    const RawUser raw = RawUser::create("archivist", homeserver.url());
    const QString room = raw.createRoom(Json::object({{"name", "Archive"}}));
    // Sent before report.pdf and therefore listed after it, as the newest file comes first.
    raw.send(room, "m.room.message", file("m.file", "archive.tar.gz", "application/gzip"));
    raw.send(room, "m.room.message", file("m.file", "report.pdf", "application/pdf"));
    for (int i = 0; i < 30; ++i)
        raw.send(room, "m.room.message", file("m.image", QString("p%1.png").arg(i), "image/png"));
    const QString edited = raw.sendText(room, "see https://old.example.org");
    // Each call replaces the same first message, whose id is captured. The new text stands in
    // m.new_content, and the body with its asterisk is the fallback for clients that do not know
    // edits.
    const auto edit = [&](const QString& text) {
        raw.send(room, "m.room.message",
                 Json::object(
                     {{"msgtype", "m.text"},
                      {"body", "* " + text},
                      {"m.new_content", Json::object({{"msgtype", "m.text"}, {"body", text}})},
                      {"m.relates_to", Json::object({{"rel_type", "m.replace"}, {"event_id", edited}})}}));
    };
    edit("see https://new.example.org");
    raw.send(
        room, "m.room.message",
        Json::object(
            {{"msgtype", "m.audio"}, {"body", "voice.ogg"}, {"org.matrix.msc3245.voice", Json::object()}}));
    QStringList fillers;
    for (int i = 0; i < 560; ++i) fillers.append("Filler " + QString::number(i));
    raw.sendTexts(room, fillers);

    ScriptedServer proxy{{.upstream = homeserver.url()}};
    const MatrixUser user(raw, {.via = proxy.url()});
    // The second page of history fails once.
    int pages = 0;
    proxy.on("GET", "/messages", [&](Exchange& exchange) {
        if (++pages == 2)
            exchange.answer(Answer::matrixError(500, "M_UNKNOWN"));
        else
            exchange.forward();
    });

    // Constructing the controller is enough to start the paging, so the failing handler has to be
    // in place by now.
    RoomFilesController controller(user.client(), matrix::RoomId(room));
    ASSERT_TRUE(eventually([&] { return controller.state().error != nullptr; }));
    // A copy of the state at the moment of failure, which the retry below does not change.
    const RoomFiles failed = controller.state();
    EXPECT_FALSE(failed.complete);
    EXPECT_TRUE(failed.media.isEmpty()) << "the photos lie beyond the failed page";
    EXPECT_GT(failed.scannedMessages, 0);

    // This finishes only when the paging has, so the state can be checked right afterwards without
    // waiting.
    await(controller.retry());
    const RoomFiles files = controller.state();
    EXPECT_TRUE(files.complete);
    // The retry has to clear the earlier error, not just add the missing events.
    EXPECT_EQ(files.error, nullptr);
    EXPECT_EQ(files.media.size(), 30);
    ASSERT_EQ(files.files.size(), 2) << "the voice message is not listed";
    EXPECT_EQ(attachmentNameOf(*files.files[0]), "report.pdf");
    EXPECT_EQ(fileCategoryOf(*files.files[1]), FileCategory::other);
    ASSERT_EQ(files.links.size(), 1) << "an edited message is listed once";
    EXPECT_EQ(files.links[0].url, "https://new.example.org");
    // The address comes from the edit but the event is still the original one, so its id stays
    // that of the first message.
    EXPECT_EQ(files.links[0].event->id.toString(), edited);
    // 30 photos, 2 files, the link message with its edit, the voice message and 560 fillers make
    // 595. The exact sum also shows that the retry neither skipped a page nor counted one twice.
    EXPECT_EQ(files.scannedMessages, 30 + 2 + 2 + 1 + 560);
    // No request may ask for more events than the controller's page size, including those made
    // after the retry.
    for (const ServedRequest& request : proxy.requests("GET", "/messages"))
        EXPECT_LE(request.query("limit").toInt(), RoomFilesController::kPageEvents);

    // A message sorted before is sorted anew when an edit comes.
    edit("see https://newer.example.org");
    // The new edit arrives while the controller is alive, without another retry. The size is
    // checked as well, because the new address must replace the old one and not join it.
    EXPECT_TRUE(eventually([&] {
        const QList<RoomLink>& links = controller.state().links;
        return links.size() == 1 && links[0].url == "https://newer.example.org";
    }));
}

TEST(RoomFilesController, AnUnknownRoomIsCompleteAndEmpty) {
    const MatrixUser user;
    RoomFilesController controller(user.client(), matrix::RoomId("!nowhere:localhost"));
    // Checked straight after construction, without waiting: with no such room there is nothing to
    // page, so the state is complete from the start and carries no error.
    EXPECT_TRUE(controller.state().complete);
    EXPECT_EQ(controller.state().scannedMessages, 0);
    EXPECT_EQ(controller.state().error, nullptr);
}

}  // namespace
}  // namespace ostrel::test
