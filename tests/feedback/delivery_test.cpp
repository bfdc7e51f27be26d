/*
 * Follows a feedback report from the sheet to wherever it ends up: the endpoint, an encrypted
 * direct message, a file on disk or the clipboard. The proxy plays the endpoint and decides
 * whether a report is accepted, refused, held or met with a server error, and the last of these
 * sends the report on as a direct message. The recipient is a second real user on the homeserver,
 * whose side is used to read what arrived. Tests set the settings and the proxy's script before
 * starting the app, then work through the sheet as a user would.
 */
#include <gmock/gmock.h>

#include <QDir>
#include <QRegularExpression>

#include "base/files.h"
#include "core/analyse/nutzer_analyse.h"
#include "core/analyse/protokoll_puffer.h"
#include "core/jobs/jobs.h"
#include "core/l10n/locale_controller.h"
#include "core/lock/app_lock.h"
#include "core/lock/lock_state.h"
#include "core/overlays/overlays.h"
#include "features/feedback/feedback_sheet_controller.h"
#include "features/feedback/feedback_speicher.h"
#include "features/feedback/feedback_strings.h"
#include "features/rooms/rooms_strings.h"
#include "feedback/report_fixture.h"
#include "matrix/api/api.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"
#include "matrix/rooms/rooms.h"
#include "platform/clipboard.h"
#include "support/peer.h"

namespace ostrel::test {
namespace {

using Delivery = ReportFixture;

const FeedbackStrings kTexts(StringsEn);

// Gives a null image both when the report has no screenshot and when the text is not a PNG data
// address, so callers check isNull before they look at the size.
QImage screenshotOf(JsonView report) {
    const QString uri = report["screenshot"].toString();
    const QString prefix = "data:image/png;base64,";
    if (!uri.startsWith(prefix)) return {};
    return QImage::fromData(QByteArray::fromBase64(uri.mid(prefix.size()).toLatin1()), "PNG");
}

TEST_F(Delivery, TheShortcutSendsTheRoomListAndARedactedReport) {
    acceptReports();
    app.start();
    // The shortcut is pressed while the app is locked. An absence cannot be waited for, so the app
    // is left to settle before checking that no sheet opened. The lock is released afterwards for
    // the rest of the test.
    await(app.get(appLockProvider).enable("1234"));
    app.get(lockStateProvider).lock();
    app->press(Qt::CTRL | Qt::SHIFT | Qt::Key_F);
    settle();
    EXPECT_FALSE(app->shows(kTexts.sendReport())) << "the sheet opened over the lock";
    app.get(lockStateProvider).release();

    // Puts a user id into what the report will carry, so that its replacement can be looked for in
    // the body that was sent.
    app.get(nutzerAnalyseProvider).meldeBehandelt("medien", Fehler("no picture from @kim:example.org"));
    app->waitForFrame();
    // Taken before the sheet opens. The screenshot in the report has to resemble this picture and
    // not the sheet that covers the list when the report is sent.
    const QImage before = app->window().grabWindow();

    openSheet();
    app->screenshot("feedback-sheet");
    app->click(kTexts.sendReport());
    app->waitFor(kTexts.reportSent());
    app->waitUntilGone(kTexts.sendReport());

    const QList<ServedRequest> posted = proxy.requests("POST", kEndpoint);
    ASSERT_EQ(posted.size(), 1);
    // The access token belongs in the header alone. The same token must not occur anywhere in the
    // body, where logs or failed requests could have carried it.
    EXPECT_EQ(posted[0].headers.value("authorization"),
              "Bearer " + app.client().api().accessToken().toUtf8());
    EXPECT_LE(posted[0].body.size(), 6'000'000);
    const QByteArray body = posted[0].body;
    EXPECT_FALSE(body.contains(app.client().api().accessToken().toUtf8()));
    EXPECT_TRUE(body.contains("no picture from @nutzer-"));
    // The replacement is "@nutzer-" and exactly ten hexadecimal digits, with the server's name
    // gone as well.
    EXPECT_TRUE(QRegularExpression("@nutzer-[0-9a-f]{10}\\b").match(QString::fromUtf8(body)).hasMatch());
    EXPECT_FALSE(body.contains("@kim:example.org"));

    const Json report = posted[0].json();
    QStringList keys;
    for (const auto& [key, value] : report.view().members()) keys.append(key);
    // Compares names and order at once, so a field that is added, dropped or moved in the report
    // fails here.
    EXPECT_EQ(keys, QStringList({"projekt", "beschreibung", "kategorie", "zeitpunkt", "zeitzone",
                                 "zeitversatz_min", "anlass", "ansicht", "umgebung", "konsole", "spur",
                                 "netzfehler", "fingerabdruck", "screenshot"}));
    EXPECT_EQ(report["anlass"].toString(), "knopf");
    EXPECT_EQ(report["umgebung"]["plattform"].toString(), "linux");
    EXPECT_EQ(report["ansicht"]["pfad"].toString(), "/rooms");
    const QImage screenshot = screenshotOf(report);
    ASSERT_FALSE(screenshot.isNull());
    EXPECT_LE(std::max(screenshot.width(), screenshot.height()), 1600);
    // Compares a mean difference instead of single pixels, because the picture may have been
    // scaled down to keep its longer side within 1600.
    EXPECT_LT(meanDifference(screenshot, before), 6)
        << "the screenshot shows something else than the room list";
}

TEST_F(Delivery, AScreenThatCouldNotBeBuiltOffersAReportOfItsFailure) {
    acceptReports();
    app.start();
    // The error that follows is expected, so the handler for uncaught errors is taken out while
    // the broken view is built. The call returns the previous handler, which is put back before
    // the report is made.
    const UncaughtHandler expected = setUncaughtHandler({});
    // The name refers to no view, so building it fails and the error screen appears in its place.
    // Nothing waits for the dialog's result, hence the detach.
    app.get(overlaysProvider).showDialog(View(ViewName{u"App/Missing"})).detach();
    app->waitFor("Something went wrong here");
    setUncaughtHandler(expected);
    app->click(kTexts.reportProblem());
    app->waitFor(kTexts.sendReport());
    app->click(kTexts.sendReport());
    app->waitFor(kTexts.reportSent());

    ASSERT_EQ(reports().size(), 1);
    // Exactly one report with this cause: the failure was not also reported automatically.
    EXPECT_EQ(reports()[0]["anlass"].toString(), "fehlergrenze");
}

TEST_F(Delivery, WithoutAReceiptItGoesAsAnEncryptedDirectMessage) {
    // A 503 means that there is no receipt, and only then does the report travel as a message.
    // Refusals such as 403 are handled differently, as a later test shows.
    proxy.on("POST", kEndpoint, script::matrixError(503, "M_UNKNOWN"));
    Peer peer(recipient);
    // An unencrypted direct chat that already exists is the bait: it would be the easiest to
    // reuse, but a report must not go there.
    const QString plain = app.user.createRoom(Json::object(
        {{"is_direct", true}, {"invite", Json::array({recipient.id})}, {"preset", "trusted_private_chat"}}));
    // Marks the room as the direct chat with the recipient in the account data, which is where the
    // app learns of it.
    app.user.request("PUT", "v3/user/" + app.user.id + "/account_data/m.direct",
                     Json::object({{recipient.id, Json::array({plain})}}));
    recipient.join(plain);
    app.start();
    // Without this wait the app might not know the unencrypted chat yet, and passing it over would
    // prove nothing.
    ASSERT_TRUE(eventually([&] {
        const matrix::Room* room = app.client().room(matrix::RoomId(plain));
        return room && room->directPartner() == matrix::UserId(recipient.id);
    }));

    openSheet();
    // The spaces around the text have to be gone in the message and in the attached report.
    app->fill(kTexts.whatHappened(), "  The list froze  ");
    app->click(kTexts.sendReport());
    // The recipient's device must be known before the keys go out, so it joins as soon as it is invited.
    QString encrypted;
    // The app creates the encrypted room while it delivers, so it is looked for among all rooms.
    // The prepared chat has the same partner but fails the test for encryption.
    ASSERT_TRUE(eventually([&] {
        for (const matrix::Room* room : app.client().rooms().all()) {
            if (room->isEncrypted() && room->directPartner() == matrix::UserId(recipient.id))
                encrypted = room->id().toString();
        }
        return !encrypted.isEmpty();
    }));
    peer.join(encrypted);
    app->waitFor(kTexts.reportSent());

    const Json events = recipient.events(encrypted, "m.room.encrypted");
    QList<Json> read;
    for (const JsonView event : events.view().elements()) {
        // Only what the app's user wrote is decrypted, so other senders cannot disturb the count
        // of three.
        if (event["sender"].toString() == app.user.id)
            read.append(peer.read(encrypted, event["event_id"].toString()));
    }
    // A text for reading, the report as a JSON file and the picture, in this order.
    ASSERT_EQ(read.size(), 3);
    EXPECT_THAT(read[0]["content"]["body"].toString().toStdString(),
                ::testing::MatchesRegex("Send feedback · Ostrel .+ · linux · fehler\n\nThe list froze"));
    EXPECT_EQ(read[1]["content"]["body"].toString(), "ostrel-feedback.json");
    EXPECT_EQ(read[2]["content"]["body"].toString(), "ostrel-bildschirmfoto.png");
    EXPECT_EQ(read[2]["content"]["msgtype"].toString(), "m.image");
    // The attachment is encrypted by itself, and the file member of the message holds what is
    // needed to open it. The peer hands the content back as base64.
    const Json file = peer.call("readFile", Json::object({{"file", read[1]["content"]["file"]}}));
    const Json attached = Json::parse(QByteArray::fromBase64(file.view().toString().toLatin1()));
    // In a direct message the picture travels as its own message, so the attached report leaves
    // the field null and does not carry it twice.
    EXPECT_TRUE(attached["screenshot"].isNull());
    EXPECT_EQ(attached["beschreibung"].toString(), "The list froze");

    for (const JsonView event : recipient.events(plain).view().elements())
        EXPECT_NE(event["sender"].toString(), app.user.id) << "the unencrypted chat was used";
}

TEST_F(Delivery, TheDirectMessageSkipsAChatThatTheRecipientHasLeft) {
    // Encrypted and listed as the direct chat, so the recipient's having left is the only thing
    // against this room.
    const QString left = app.user.createEncryptedRoom({recipient.id});
    recipient.join(left);
    recipient.leave(left);
    app.user.request("PUT", "v3/user/" + app.user.id + "/account_data/m.direct",
                     Json::object({{recipient.id, Json::array({left})}}));
    app.start();
    const matrix::UserId partner(recipient.id);
    // Waits for the membership itself, not just for the room. As long as the app still believed
    // the recipient was there, choosing this room would be right.
    ASSERT_TRUE(eventually([&] {
        const matrix::Room* room = app.client().room(matrix::RoomId(left));
        if (!room || room->directPartner() != partner) return false;
        const std::optional<matrix::Member> member = room->members().find(partner);
        return member && member->membership == matrix::Membership::leave;
    }));

    const matrix::RoomId chosen = await(verschluesselterDirektchat(app.client(), partner));
    EXPECT_NE(chosen.toString(), left);
    // Encryption and the partner reach the app by sync, possibly after the call has returned, so
    // they are waited for.
    ASSERT_TRUE(eventually([&] {
        const matrix::Room* room = app.client().room(chosen);
        return room && room->isEncrypted() && room->directPartner() == partner;
    }));
    // One to which the recipient is only invited still counts.
    EXPECT_EQ(await(verschluesselterDirektchat(app.client(), partner)).toString(), chosen.toString());
}

TEST_F(Delivery, TheDirectMessageJoinsAnInvitationOfTheRecipient) {
    // Encryption is part of the initial state, so the room is already encrypted when the
    // invitation goes out.
    const QString invited = recipient.createRoom(Json::object(
        {{"is_direct", true},
         {"invite", Json::array({app.user.id})},
         {"initial_state", Json::array({Json::object(
                               {{"type", "m.room.encryption"},
                                {"content", Json::object({{"algorithm", "m.megolm.v1.aes-sha2"}})}})})}}));
    // A server need not show the inviter's membership with the invitation.
    proxy.on("GET", "/sync", script::rewriteAnswer([&](Json& answer) {
                 // A copy of the invitations, because the loop changes the answer while it goes
                 // through them. Iterating over a view into the same answer would read from what
                 // is being rewritten.
                 const Json invitations(answer["rooms"]["invite"]);
                 for (const auto& [room, invitation] : invitations.view().members()) {
                     Json shown = Json::array();
                     for (const JsonView event : invitation["invite_state"]["events"].elements()) {
                         // Drops the state events keyed by the recipient, which removes the
                         // inviter's membership and keeps the rest, encryption included.
                         if (event["state_key"].toString() != recipient.id) shown.append(Json(event));
                     }
                     answer.setAt({"rooms", "invite", room, "invite_state", "events"}, std::move(shown));
                 }
             }));
    app.start();
    ASSERT_TRUE(eventually([&] { return app.client().room(matrix::RoomId(invited)); }));
    // Makes sure that the rewriting worked. With the inviter's membership visible, the case under
    // test would not arise.
    ASSERT_FALSE(app.client().room(matrix::RoomId(invited))->members().find(matrix::UserId(recipient.id)));

    EXPECT_EQ(await(verschluesselterDirektchat(app.client(), matrix::UserId(recipient.id))).toString(),
              invited);
    // The user never accepted the invitation on screen, so the call itself must have joined the
    // room.
    EXPECT_EQ(app.client().room(matrix::RoomId(invited))->membership(), matrix::Membership::join);
}

TEST_F(Delivery, AReportGoesOnAfterItsSheetHasClosed) {
    QPointer<Exchange> posted;
    // The exchange is kept without an answer, so the report is still under way while the sheet
    // closes.
    proxy.on("POST", kEndpoint, [&posted](Exchange& exchange) { posted = &exchange; });
    app.start();
    openSheet();
    app->click(kTexts.sendReport());
    ASSERT_TRUE(eventually([&] { return posted != nullptr; }));
    app->press(Qt::Key_Escape);
    app->waitUntilGone(kTexts.whatGetsSent());

    // A 202 with an id is the receipt. The snack has to appear even though the sheet that started
    // the report is gone.
    posted->answer(Answer::json(Json::object({{"id", "abc"}}), 202));
    app->waitFor(kTexts.reportSent());
    // A finished report must leave the list of running jobs.
    EXPECT_TRUE(app.get(jobsProvider).running(app.client()).isEmpty());
}

TEST_F(Delivery, AStoppedReportIsAbortedAndSaysNothing) {
    QPointer<Exchange> posted;
    proxy.on("POST", kEndpoint, [&posted](Exchange& exchange) { posted = &exchange; });
    app.start();
    openSheet();
    app->click(kTexts.sendReport());
    ASSERT_TRUE(eventually([&] { return posted != nullptr; }));
    Jobs& jobs = app.get(jobsProvider);
    ASSERT_EQ(jobs.running(app.client()).size(), 1);
    // Stops the job from outside, while its request is still waiting for an answer.
    jobs.running(app.client()).first()->stop();

    ASSERT_TRUE(eventually([&] { return jobs.running(app.client()).isEmpty(); }));
    // The checks that follow are about things that must not happen, so the app first gets time in
    // which they could.
    settle();
    EXPECT_FALSE(app.get(overlaysProvider).isSnackShown());
    // An aborted request has no receipt either, but it must not be taken for a failed delivery
    // that goes on as a message.
    EXPECT_EQ(proxy.count("POST", "/createRoom"), 0) << "it fell back to a direct message";
    EXPECT_TRUE(app->waitFor(kTexts.sendReport()).isEnabled()) << "the sheet stayed busy";
}

TEST_F(Delivery, ARefusalSaysWhyAndSendsNothingElse) {
    app.start();
    app->click(RoomsStrings().reportAProblem());  // the button of the room list
    app->waitFor(kTexts.whatGetsSent());
    // With these three answers the server was reached and said no. Each has its own text, and none
    // leads to the direct message that a 503 leads to.
    const std::vector<std::pair<int, QString>> refusals = {
        {429, kTexts.tooManyReports()}, {401, kTexts.signInRejected()}, {403, kTexts.reportRefused(403)}};
    for (const auto& [status, text] : refusals) {
        // Scripts one answer per round. Waiting for the send button at the end of a round makes
        // sure that the sheet is ready for the next click.
        proxy.once("POST", kEndpoint, script::answer({.status = status, .body = "{}"}));
        app->click(kTexts.sendReport());
        app->waitFor(text);
        app->waitFor(kTexts.sendReport());
    }
    settle();
    // One request per click, so a refused report is not tried again by itself.
    EXPECT_EQ(proxy.count("POST", kEndpoint), 3);
    EXPECT_EQ(proxy.count("POST", "/createRoom"), 0);
}

TEST_F(Delivery, WithoutARecipientTheFallbackSaysSoAndSendsNothing) {
    // Cleared before the app starts, so the sheet works without a recipient from the beginning.
    // The endpoint is still there, which is why sending is offered at all.
    settings.empfaenger.clear();
    proxy.on("POST", kEndpoint, script::answer({.status = 503, .body = "{}"}));
    app.start();
    openSheet();
    app->click(kTexts.sendReport());
    app->waitFor(kTexts.couldNotSend(kTexts.noRecipient()));
    EXPECT_EQ(proxy.count("POST", "/createRoom"), 0);
    // The sheet stays open after a failed delivery, so the report can still be saved or shared.
    EXPECT_TRUE(app->shows(kTexts.sendReport())) << "the sheet closed";
}

TEST_F(Delivery, SavesTheScreenshotBesideTheReportAndSharesThroughTheClipboard) {
    app.start();
    // Ten more lines than the 120 that a saved report keeps of the log, so the cut shows in the
    // count below.
    for (int i = 0; i < 130; ++i)
        ProtokollPuffer::instance().hinzufuegen("log", u"Ostrel: line %1"_qs.arg(i));
    openSheet();
    app->click(kTexts.save());
    app->waitForPart("Report saved: ");
    const QString folder = app.profile().folders.documents + "/feedback";
    const QStringList files = QDir(folder).entryList({"feedback-*.json"});
    ASSERT_EQ(files.size(), 1);
    const Json saved = Json::parse(readFile(folder + u'/' + files[0]));
    // The picture goes into a file of its own with the same base name as the report, and the field
    // in the JSON stays null.
    EXPECT_TRUE(saved["screenshot"].isNull());
    EXPECT_EQ(saved["konsole"].size(), 120);
    const QStringList pictures = QDir(folder).entryList({"feedback-*.png"});
    ASSERT_EQ(pictures, QStringList{QFileInfo(files[0]).completeBaseName() + ".png"});
    EXPECT_FALSE(QImage(folder + u'/' + pictures[0]).isNull());

    // Sharing writes a report and a picture as well, hence two of each afterwards. The clipboard
    // gets only the text.
    app->click(kTexts.share());
    app->waitFor(kTexts.copiedToClipboard());
    const QString copied = app.get(clipboardProvider).text();
    EXPECT_TRUE(copied.contains("\"projekt\": \"ostrel\""));
    EXPECT_FALSE(copied.contains("PNG"));
    EXPECT_EQ(QDir(folder).entryList({"feedback-*.json"}).size(), 2);
    EXPECT_EQ(QDir(folder).entryList({"feedback-*.png"}).size(), 2);

    // The screenshot is included at first, so this click switches it off. The third report is then
    // saved without a third picture.
    app->click(kTexts.includeScreenshot());
    app->click(kTexts.save());
    ASSERT_TRUE(eventually([&] { return QDir(folder).entryList({"feedback-*.json"}).size() == 3; }));
    EXPECT_EQ(QDir(folder).entryList({"feedback-*.png"}).size(), 2) << "saved although switched off";
}

TEST(Sendeweg, OffersOnlyAWayThatCanWorkAndNamesItsServer) {
    // The endpoint flag tells whether the endpoint is available. It counts only together with a
    // host: without one, the way is the message if there is a recipient, whatever the flag says.
    struct Case {
        FeedbackEinstellungen settings;
        bool endpoint;
        QString text;
        bool offered;
    };
    const QString host = "ops.example";
    // With a host but neither endpoint nor recipient, the text still names the host, yet sending
    // is not offered.
    const std::vector<Case> cases = {
        {{host, "@team:ops.example"}, false, kTexts.howItTravels(host), true},
        {{host, ""}, true, kTexts.travelsToEndpoint(host), true},
        {{host, ""}, false, kTexts.onlyFromOperator(host), false},
        {{"", "@team:ops.example"}, false, kTexts.travelsAsMessage(), true},
        {{"", "@team:ops.example"}, true, kTexts.travelsAsMessage(), true},
        {{"", ""}, false, kTexts.nowhereToSend(), false},
    };
    for (const Strings strings : kSupportedLocales) {
        const FeedbackStrings texts(strings);
        for (const Case& test : cases) {
            // The expected texts are English, so the choice is checked with the English strings in
            // every round. The strings of the current locale are used just below.
            const Sendeweg weg = sendeweg(test.settings, test.endpoint, kTexts);
            EXPECT_EQ(weg.text, test.text);
            EXPECT_EQ(weg.kannSenden, test.offered) << test.text.toStdString();
            const QString shown = sendeweg(test.settings, test.endpoint, texts).text;
            // A double space or a space before the full stop would show that a sentence was put
            // together around an empty name.
            EXPECT_FALSE(shown.contains("  ") || shown.contains(" .")) << shown.toStdString();
        }
    }
}

TEST_F(Delivery, ABuildWithNowhereToSendOffersOnlySavingAndSharing) {
    // Emptied before the app starts, so there is neither an endpoint nor a recipient to send to.
    settings = {};
    app.start();
    for (const Strings strings : kSupportedLocales) {
        const FeedbackStrings texts(strings);
        app.get(localeControllerProvider).setLocale(strings);
        openSheet();
        app->waitFor(texts.nowhereToSend());
        EXPECT_FALSE(app->shows(texts.sendReport()));
        app->screenshot("feedback-sheet-nowhere-" + strings.languageCode());
        app->click(texts.save());
        // The path in the message is not known here. With an empty path and the spaces trimmed,
        // what remains is the part of the text that comes before it.
        app->waitForPart(texts.reportSaved("").trimmed());
        // Closes the sheet and the snack, so the next locale opens a new sheet and cannot find
        // texts left over from this one.
        app.get(overlaysProvider).closeAll();
        app->waitUntilGone(texts.nowhereToSend());
    }
    EXPECT_EQ(proxy.count("POST", kEndpoint), 0);
}

}  // namespace
}  // namespace ostrel::test
