/*
 * Drives the browser of a room's photos, files and links through the whole signed-in app, with a
 * scripted proxy between the app and the shared homeserver. The fixture first writes the room's
 * history as a plain user and only then starts the app on the details page, so what the screen
 * shows has to come from paging that history. The proxy lets a test hold, fail or delay a single
 * request while the rest passes through. Results are read off the screen, the profile's launcher
 * and download folder, and the clipboard.
 */
#include "features/room_details/files/room_files_screen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPointer>

#include "core/l10n/locale_controller.h"
#include "core/theme/theme_controller.h"
#include "features/room_details/files/room_files_strings.h"
#include "platform/clipboard.h"
#include "support/await.h"
#include "support/sample_media.h"
#include "support/scripted_server.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

/// A room with photos, videos, files of each kind, a voice message and links, and the browser of it.
class RoomBrowser : public testing::Test {
protected:
    // The declared size is 2048 whatever was uploaded, which is why the rows read "2.0 KB". An
    // empty mime type leaves only the message type and the name to sort by.
    void sendFile(const QString& msgtype, const QString& name, const QString& mime, const QString& url) {
        user.send(room, "m.room.message",
                  Json::object({{"msgtype", msgtype},
                                {"body", name},
                                {"url", url},
                                {"info", Json::object({{"mimetype", mime}, {"size", 2048}})}}));
    }

    /// Oldest first: 30 photos, 5 videos, 6 files and a voice message, 3 links, one of them edited.
    void fill() {
        for (int i = 0; i < 30; ++i) sendFile("m.image", QString("photo-%1.png").arg(i), "image/png", photo);
        for (int i = 0; i < 5; ++i) sendFile("m.video", QString("clip-%1.mp4").arg(i), "video/mp4", bytes);
        sendFile("m.file", "report.pdf", "application/pdf", bytes);
        // Sent without a mime type, so the chip "Documents 1" depends on the extension alone.
        sendFile("m.file", "notes.docx", "", bytes);
        sendFile("m.audio", "song.mp3", "audio/mpeg", bytes);
        // The voice member is what sets this apart from song.mp3. It stays out of the file list,
        // so the tab reads "Files 5": report.pdf, notes.docx, song.mp3, archive.tar.gz and
        // setup.exe.
        user.send(room, "m.room.message",
                  Json::object({{"msgtype", "m.audio"},
                                {"body", "voice.ogg"},
                                {"url", bytes},
                                {"org.matrix.msc3245.voice", Json::object()}}));
        sendFile("m.file", "archive.tar.gz", "application/gzip", bytes);
        sendFile("m.file", "setup.exe", "application/x-msdownload", bytes);
        // Original and edit together make one link, that of the edit. With the one sent last, the
        // tab reads "Links 2".
        const QString edited = user.sendText(room, "Plans at https://old.example.org");
        user.send(room, "m.room.message",
                  Json::object(
                      {{"msgtype", "m.text"},
                       {"body", "* Plans at https://plans.example.org"},
                       {"m.new_content", Json::object({{"msgtype", "m.text"},
                                                       {"body", "Plans at https://plans.example.org"}})},
                       {"m.relates_to", Json::object({{"rel_type", "m.replace"}, {"event_id", edited}})}}));
        user.sendText(room, "https://ducks.example.org");
    }

    // Proxy handlers have to be set before this is called, since the page begins to search the
    // history once it is shown.
    void open() {
        app = std::make_unique<SignedInApp>(user, SignedInApp::Options{.via = proxy.url()});
        app->start();
        app->room(room);
        app->go("/rooms/" + room + "/details/media");
    }

    // Members are built in this order and destroyed in reverse. The room and the uploads need the
    // user, and the app comes last so that it is gone before the proxy it talks through.
    ScriptedServer proxy{{.upstream = sharedHomeserver()}};
    RawUser user = RawUser::create("archivist");
    QString room = user.createRoom(Json::object({{"name", "Archive"}}));
    QString photo = user.upload(samplePicture({64, 48}, Qt::darkGreen), "image/png");
    QString bytes = user.upload("PK but not quite a zip", "application/octet-stream");
    std::unique_ptr<SignedInApp> app;
};

TEST_F(RoomBrowser, PagesTheWholeHistoryKeepsTheListsWhenAPageFailsAndResumesOnRetry) {
    fill();
    // The fillers push everything from fill() out of the first page of the search. Only the newest
    // link is found before the failure, hence "Links 1" and an empty media tab below.
    QStringList fillers;
    for (int i = 0; i < 300; ++i) fillers.append("Filler " + QString::number(i));
    user.sendTexts(room, fillers);
    user.sendText(room, "Newest: https://newest.example.org");

    // The second page of the search waits until the progress has been seen, and then fails. The chat and the
    // preview of the details page ask for fewer events at a time.
    int pages = 0;
    // A QPointer turns null by itself if the exchange is destroyed, so the wait below never sees a
    // dangling one.
    QPointer<Exchange> held;
    proxy.on("GET", "/messages", [&](Exchange& exchange) {
        // The limit is tested first, so smaller requests do not raise the counter. The first large
        // page passes, the second is held, and the third and later ones pass again, which lets the
        // retry succeed.
        if (exchange.request.query("limit").toInt() > RoomMedia::kOlderEvents && ++pages == 2)
            held = &exchange;
        else
            exchange.forward();
    });
    open();
    (*app)->waitForPart("Searching the whole history … ");
    EXPECT_TRUE((*app)->showsPart(" messages so far"));
    ASSERT_TRUE(eventually([&] { return held != nullptr; }));
    (*app)->screenshot("room-files-searching");
    held->answer(Answer::matrixError(500, "M_UNKNOWN"));
    (*app)->waitFor("Older messages could not be loaded, so the lists may be incomplete.");
    (*app)->screenshot("room-files-failed");
    EXPECT_FALSE((*app)->showsPart("Searching the whole history"));
    EXPECT_TRUE((*app)->shows("Media")) << "a tab without items carries no number";
    (*app)->click("Links 1");
    (*app)->waitFor("newest.example.org");
    (*app)->click("Media");
    (*app)->waitFor("No photos or videos in this chat.");

    (*app)->click("Retry");
    (*app)->waitFor("Media 35");
    EXPECT_FALSE((*app)->shows("Older messages could not be loaded, so the lists may be incomplete."));
    (*app)->waitUntilGone("No photos or videos in this chat.");
    // The newest photo comes first. Its tile is made at the list's next layout, after the count has changed.
    (*app)->waitFor("photo-29.png");
    (*app)->click("Files 5");
    for (const QString& chip : QStringList{"All 5", "PDF 1", "Documents 1", "Audio 1", "Other 2"})
        (*app)->waitFor(chip);
    // A tab makes its rows once it is shown.
    (*app)->waitForPart("GZ · 2.0 KB · ");
    EXPECT_FALSE((*app)->shows("voice.ogg"));
    // No wait is needed here: the rows are already made once the GZ row above has appeared.
    EXPECT_TRUE((*app)->showsPart("EXE · 2.0 KB · "));
    EXPECT_TRUE((*app)->showsPart("PDF · 2.0 KB · "));
    (*app)->click("Other 2");
    (*app)->waitUntilGone("report.pdf");
    EXPECT_TRUE((*app)->shows("archive.tar.gz"));
    (*app)->click("Links 3");
    (*app)->waitFor("plans.example.org");
    EXPECT_FALSE((*app)->showsPart("old.example.org")) << "an edited message is listed as last edited";
    // The first page, the failed one and at least one after the retry. The smaller requests are
    // counted too, so only a lower bound can be given.
    EXPECT_GE(proxy.count("GET", "/messages"), 3);
    EXPECT_TRUE(app->profile().launcher->files.isEmpty());
}

TEST_F(RoomBrowser, FilesOpenOrAreSavedAndLinksOpenOrAreCopied) {
    fill();
    open();
    (*app)->waitFor("Media 35");
    (*app)->click("Files 5");

    // A program is never started: it is saved instead. The saving is held up, since once it is done its own
    // snack takes the place of this one.
    std::function<void()> release;
    // The real answer is fetched first and then kept. The closure copies the answer but refers to
    // the exchange, so it has to run while that exchange is still open.
    proxy.once("GET", "/media/download/", [&](Exchange& exchange) {
        exchange.forward([&](Answer answer) { release = [&exchange, answer] { exchange.answer(answer); }; });
    });
    (*app)->click("setup.exe");
    (*app)->waitFor("No app here opens this file, so it is saved instead.");
    // The snack can appear before the upstream answer does. Until then release is empty, and
    // calling an empty std::function throws.
    ASSERT_TRUE(eventually([&] { return bool(release); }));
    release();
    ASSERT_TRUE(eventually([&] { return QDir(app->profile().folders.downloads).exists("setup.exe"); }));
    EXPECT_TRUE(app->profile().launcher->files.isEmpty());

    (*app)->click("report.pdf");
    ASSERT_TRUE(eventually([&] { return app->profile().launcher->files.size() == 1; }));
    EXPECT_TRUE(app->profile().launcher->files.front().endsWith("/report.pdf"));

    (*app)->click("More");  // of the newest file
    (*app)->waitFor("Show in chat");
    EXPECT_TRUE((*app)->shows("Save"));
    // The two menus differ: a file offers Save and no Copy link, a link the reverse, as checked
    // further down.
    EXPECT_FALSE((*app)->shows("Copy link"));
    (*app)->press(Qt::Key_Escape);
    (*app)->waitUntilGone("Show in chat");

    (*app)->click("Links 2");
    // With a launcher that refuses, the click falls back to copying the address. The attempt is
    // still recorded in urls, so both can be checked.
    app->profile().launcher->accepts = false;
    (*app)->click("ducks.example.org");
    (*app)->waitFor("Link copied");
    EXPECT_EQ(app->get(clipboardProvider).text(), "https://ducks.example.org");
    ASSERT_EQ(app->profile().launcher->urls.size(), 1);
    EXPECT_EQ(app->profile().launcher->urls.front(), QUrl("https://ducks.example.org"));

    (*app)->click("ducks.example.org", Qt::RightButton);
    (*app)->waitFor("Copy link");
    EXPECT_FALSE((*app)->shows("Save"));
    (*app)->click("Show in chat");
    (*app)->waitUntilGone("Links 2");
    EXPECT_TRUE((*app)->shows("https://ducks.example.org")) << "the chat shows the message";
}

TEST_F(RoomBrowser, Screenshots) {
    fill();
    open();
    (*app)->waitFor("Media 35");
    for (const Strings strings : kSupportedLocales) {
        app->get(localeControllerProvider).setLocale(strings);
        const RoomFilesStrings texts(strings);
        // Two widths, two themes and three tabs make twelve pictures for each locale.
        for (const bool narrow : {false, true}) {
            for (const QString& theme : {QString("daylight"), QString("navy")}) {
                app->get(themeControllerProvider).setThemeId(theme);
                (*app)->resize(narrow ? QSize(380, 720) : QSize(1280, 720));
                const QString suffix = QString("%1-%2-%3")
                                           .arg(strings.languageCode(), narrow ? u"narrow" : u"wide",
                                                theme == u"navy" ? u"dark" : u"light");
                // The labels carry their counts, in English "Media 35", "Files 5" and "Links 2".
                // The first word, in lower case, becomes part of the picture's name, such as
                // "media".
                for (const QString& tab :
                     {texts.mediaTab() + " 35", texts.filesTab() + " 5", texts.linksTab() + " 2"}) {
                    (*app)->click(tab);
                    (*app)->waitForFrame();
                    (*app)->screenshot("room-files-" + tab.section(u' ', 0, 0).toLower() + u'-' + suffix);
                }
            }
        }
    }
}

}  // namespace
}  // namespace ostrel::test
