/*
 * Drives the signed-in app through a chat export and then reads what lands in the profile's
 * downloads folder. The fixture makes a room with one message from each of two senders and opens
 * its details; the tests go on from there by the labels on screen. The success message is awaited
 * before the folder is read, because the export runs as a job that can outlast the page that began
 * it. The last test only takes pictures of the row and the picker.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "base/files.h"
#include "core/jobs/jobs.h"
#include "core/l10n/locale_controller.h"
#include "core/overlays/overlays.h"
#include "core/theme/theme_controller.h"
#include "window/job_watch.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

class ChatExport : public testing::Test {
protected:
    RawUser partner = RawUser::create("partner");
    std::unique_ptr<SignedInApp> app;
    QString room;

    void SetUp() override {
        app = std::make_unique<SignedInApp>();
        // The partner is invited on creation, which is what lets the join below succeed.
        room = app->user.createRoom(
            Json::object({{"name", "Allotment"}, {"invite", Json::array({partner.id})}}));
        partner.join(room);
        // The comma and the double quotes are there for the CSV test: both force the field to be
        // quoted.
        partner.sendText(room, "Seeds, or \"plants\"?");
        app->user.sendText(room, "Plants.");
        app->start();
        app->room(room);
        app->go("/rooms/" + room + "/details");
    }

    QString downloads() const { return app->profile().folders.downloads; }
    // Waits for the row of the format first, so it may be asked right after the picker opens.
    bool ticked(const QString& format) { return (*app)->waitFor(format).property("checked").toBool(); }
};

TEST_F(ChatExport, TheChosenFormatsOfTheNewestMessagesGoToTheDownloadsFolder) {
    (*app)->click("Export chat");
    (*app)->waitFor("Choose export format");
    EXPECT_TRUE(ticked("HTML"));
    EXPECT_TRUE(ticked("JSON"));
    EXPECT_FALSE(ticked("CSV"));
    (*app)->click("HTML");
    (*app)->click("JSON");
    // With the two default formats unticked none is left, so the button must be disabled until CSV
    // is ticked.
    EXPECT_FALSE((*app)->waitFor("Export").isEnabled()) << "nothing to write";
    (*app)->click("CSV");
    ASSERT_TRUE((*app)->waitFor("Export").isEnabled());
    (*app)->click("Export");
    (*app)->waitFor("Exported Allotment");

    const QStringList files = QDir(downloads()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(", ").toStdString();
    EXPECT_TRUE(files.first().startsWith("Allotment ") && files.first().endsWith(".csv"));
    const QString csv = QString::fromUtf8(readFile(QDir(downloads()).filePath(files.first())));
    EXPECT_TRUE(csv.startsWith("timestamp,senderName,senderId,text,isOwn\n")) << csv.toStdString();
    // A user id has the form @name:server: mid(1) drops the @ and section keeps what precedes the
    // first colon, so @ann:host gives ann.
    const QString localpart = partner.id.mid(1).section(u':', 0, 0);
    // A quoted field doubles the quotes inside it, so "plants" becomes ""plants"". The last column
    // is false since the partner wrote this one.
    EXPECT_TRUE(csv.contains(u',' + localpart + u',' + partner.id + ",\"Seeds, or \"\"plants\"\"?\",false\n"))
        << csv.toStdString();
    // Nothing in this text needs quoting, so it stands bare between its commas.
    EXPECT_TRUE(csv.contains(",Plants.,true\n")) << csv.toStdString();
}

TEST_F(ChatExport, TellsHowItWentAfterTheDetailsHaveClosed) {
    // Leaves the details once the watch reports a job, so the success message has to show without
    // the page that began it.
    const JobWatch leaves(app->get(jobsProvider), [this](Job&) { app->go("/rooms"); });
    (*app)->click("Export chat");
    (*app)->waitFor("Choose export format");
    (*app)->click("Export");
    (*app)->waitUntilGone("Export chat");
    (*app)->waitFor("Exported Allotment");
    EXPECT_EQ(QDir(downloads()).entryList(QDir::Files).size(), 2) << "HTML and JSON";
}

TEST_F(ChatExport, ADismissedPickerWritesNothing) {
    (*app)->click("Export chat");
    (*app)->waitFor("Choose export format");
    (*app)->press(Qt::Key_Escape);
    (*app)->waitUntilGone("Choose export format");
    // Stricter than an empty folder: dismissing the picker must not even create it.
    EXPECT_FALSE(QFileInfo::exists(downloads()));
}

TEST_F(ChatExport, Screenshots) {
    for (const Strings strings : kSupportedLocales) {
        app->get(localeControllerProvider).setLocale(strings);
        for (const bool narrow : {false, true}) {
            for (const QString& theme : {QString("daylight"), QString("navy")}) {
                app->get(themeControllerProvider).setThemeId(theme);
                (*app)->resize(narrow ? QSize(380, 720) : QSize(1280, 720));
                const QString suffix = QString("-%1-%2-%3")
                                           .arg(strings.languageCode(), narrow ? u"narrow" : u"wide",
                                                theme == u"navy" ? u"dark" : u"light");
                // The tests find things by their visible text, so the label has to follow the
                // language set above.
                const QString row = strings.isGerman() ? QString("Chat exportieren") : QString("Export chat");
                (*app)->waitFor(row);
                (*app)->screenshot("export-row" + suffix);
                (*app)->click(row);
                (*app)->waitFor(strings.isGerman() ? QString("Exportformat wählen")
                                                   : QString("Choose export format"));
                (*app)->screenshot("export-picker" + suffix);
                (*app)->press(Qt::Key_Escape);
                (*app)->waitUntilGone("HTML");
            }
        }
    }
}

}  // namespace
}  // namespace ostrel::test
