/*
 * Sends files, pictures, a location and a poll through the real composer of an encrypted chat and
 * checks what arrives at the peer. Files enter through a faked picker, the clipboard or synthetic
 * drop events. nextContent() then yields the next message received and fileOf() the bytes of its
 * file, so the tests compare results and not calls. Each message is taken once and in order, so an
 * unexpected one in between would make the next comparison fail.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>

#include "base/files.h"
#include "composer/encrypted_chat.h"
#include "core/overlays/overlays.h"
#include "core/prefs/chat_prefs.h"
#include "matrix/rooms/room.h"
#include "matrix/timeline/outbox.h"
#include "support/printers.h"
#include "support/sample_media.h"

namespace ostrel::test {
namespace {

const QString kCaptionHint = "Add a caption…";

class Attachments : public testing::Test, protected EncryptedChat {
protected:
    QString makeFile(const QString& name, const QByteArray& bytes) {
        const QString path = app.profile().root.filePath(name);
        writeFileAtomically(path, bytes);
        return path;
    }

    void attachFile(const QString& path) {
        // The picker's answer has to be in place before "File" is clicked, since the dialog
        // replies from it.
        app.profile().fileDialogs->answer = {path};
        Overlays& overlays = app.get(overlaysProvider);
        if (overlays.isSnackShown()) {  // it lies over the bar
            overlays.hideSnack();
            app->waitUntilGone(overlays.snack().text);
        }
        app->click("Attach");
        app->click("File");
        // The sheet has to be gone before the test goes on, or it could take the next click.
        app->waitUntilGone("Add to message");
    }

    void drop(const QStringList& paths) {
        QList<QUrl> urls;
        for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
        QMimeData data;
        data.setUrls(urls);
        // Counted from the Emoji button: 100 to the left and 200 up, which lies over the
        // conversation.
        const QPoint position = app->centreOf("Emoji") - QPoint(100, 200);
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        // Shift is held and a move is offered too, but the window must still choose a copy: after
        // a move, the source may delete its files.
        QDragEnterEvent enter(position, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(&app->window(), &enter);
        EXPECT_TRUE(app->shows("Drop files here to send them"));
        QDropEvent release(position, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(&app->window(), &release);
        EXPECT_EQ(release.dropAction(), Qt::CopyAction);
        EXPECT_FALSE(app->shows("Drop files here to send them"));
    }
};

TEST_F(Attachments, PickedAndPastedFilesReachThePeerIntact) {
    // The length is given because the bytes contain a zero, which would otherwise end the literal.
    // Seven bytes repeated 50,000 times make 350,000.
    const QByteArray report = QByteArray("%PDF-\0\xff", 7).repeated(50'000);
    attachFile(makeFile("Bericht ü.pdf", report));
    const Json picked = nextContent();
    EXPECT_EQ(picked["msgtype"].toString(), "m.file");
    EXPECT_EQ(picked["body"].toString(), "Bericht ü.pdf");
    EXPECT_EQ(fileOf(picked), report);

    QImage screenshot(300, 200, QImage::Format_RGB32);
    screenshot.fill(Qt::darkCyan);
    QGuiApplication::clipboard()->setImage(screenshot);
    app->press(Qt::CTRL | Qt::Key_V);
    app->waitFor(kCaptionHint);
    // The caption is trimmed and becomes the body, while the file's name moves to "filename".
    app->type(" Look ");
    app->press(Qt::Key_Return);
    const Json pasted = nextContent();
    EXPECT_EQ(pasted["body"].toString(), "Look");
    EXPECT_EQ(pasted["filename"].toString(), "Pasted image.png");
    // The decoded PNG may use another pixel format, so it is converted before the pixels are
    // compared.
    EXPECT_EQ(QImage::fromData(fileOf(pasted)).convertToFormat(screenshot.format()), screenshot);

    attachFile(makeFile("large.PNG", samplePicture({3200, 800}, Qt::red)));
    app->waitFor(kCaptionHint);
    app->click("Send");
    const Json shrunk = nextContent();
    EXPECT_EQ(shrunk["body"].toString(), "large.PNG");
    // 3200 by 800 is halved to 1600 by 400, which keeps the shape. With no caption, the body is
    // the file's name.
    EXPECT_EQ(QImage::fromData(fileOf(shrunk)).size(), QSize(1600, 400));
}

TEST_F(Attachments, DroppedFilesAreConfirmedAndSentOneByOne) {
    const QString folder = app.profile().root.path();
    // A folder, an empty file and a missing one: none of the three can be sent.
    drop({folder, makeFile("empty.txt", ""), folder + "/missing.txt"});
    app->waitFor("This file cannot be sent.");

    app.get(chatPrefsProvider).setConfirmBeforeSendingFiles(true);
    const QByteArray gif = sampleGif();
    // The folder between the files is passed over, and declining b.txt does not stop the ones
    // after it. The GIF arrives byte for byte. d.png holds no picture, yet its bytes are sent as
    // they are.
    drop({makeFile("a.txt", "first"), folder, makeFile("b.txt", "declined"), makeFile("c.gif", gif),
          makeFile("d.png", "no picture")});
    app->waitFor("Send a.txt?");
    app->click("Send");
    EXPECT_EQ(fileOf(nextContent()), "first");
    app->waitFor("Send b.txt?");
    app->click("Cancel");
    app->waitUntilGone("Send b.txt?");
    app->waitFor(kCaptionHint);
    app->click("Send");
    EXPECT_EQ(fileOf(nextContent()), gif);
    app->waitFor("d.png");
    app->click("Send");
    EXPECT_EQ(fileOf(nextContent()), "no picture");
}

TEST_F(Attachments, LeavingTheRoomDoesNotStopADrop) {
    QPointer<Exchange> firstUpload;
    // Holds the first upload, so the room is left while the drop is still under way. The second
    // file must follow without the chat on screen.
    proxy.once("POST", "/media/v3/upload", [&](Exchange& exchange) { firstUpload = &exchange; });
    drop({makeFile("a.txt", "first"), makeFile("b.txt", "second")});
    ASSERT_TRUE(eventually([&] { return !firstUpload.isNull(); }));
    app.go("/rooms");
    app->waitUntilGone("Attach");
    firstUpload->forward();
    EXPECT_EQ(fileOf(nextContent()), "first");
    EXPECT_EQ(fileOf(nextContent()), "second");
}

TEST_F(Attachments, FailuresAreExplainedAndLoseNothing) {
    // Sets the server's limit to 1024 bytes, so the 5000 bytes of huge.bin are too many and the
    // message has to name the limit.
    proxy.on("GET", "/media/.*config", script::json(Json::object({{"m.upload.size", 1024}})));
    app->type("unsent words");
    // This file was never written, so reading it after the pick fails.
    attachFile(app.profile().root.filePath("missing.txt"));
    app->waitForPart("Could not open the picker: ");

    attachFile(makeFile("huge.bin", QByteArray(5000, 'x')));
    app->waitForPart("Could not send: ");
    EXPECT_TRUE(app->showsPart("1.0 KB") || app->showsPart("1 KB"));

    proxy.once("POST", "/media/v3/upload",
               script::answer(Answer::matrixError(403, "M_FORBIDDEN", "Over quota")));
    attachFile(makeFile("notes.txt", "precious"));
    app->waitFor("Could not send: Over quota");
    matrix::Outbox& outbox = app.room(room).outbox();
    // The refused message stays in the outbox as its last echo. The upload rule applied once, so
    // the retry goes through with the same bytes.
    await(outbox.retry(outbox.echoes().last()->transactionId()));
    EXPECT_EQ(fileOf(nextContent()), "precious");
    // The draft typed at the start must survive each of the failures.
    EXPECT_EQ(fieldText(), "unsent words");
}

TEST_F(Attachments, SendsALocationAndAPollOnceTheyAreValid) {
    app->click("Attach");
    app->click("Location");
    // A comma is not accepted in the number, so the first "Share" sends nothing and the sheet
    // stays open for the correction.
    app->fill("Latitude", "52,52");
    app->fill("Longitude", "13.405");
    app->click("Share");
    app->fill("Latitude", "52");
    app->click("Share");
    EXPECT_EQ(
        nextContent(),
        Json::parse(R"({"msgtype": "m.location", "body": "52.0, 13.405", "geo_uri": "geo:52.0,13.405"})"));
    app->waitUntilGone("Add to message");

    app->click("Attach");
    app->click("Poll");
    app->fill("Question", " Lunch? ");
    app->fill("Option 1", "Soup");
    EXPECT_FALSE(app->shows("Remove option"));
    // With a single option filled in, "Create" does nothing yet.
    app->click("Create");
    // The poll starts with two options, so eight clicks bring it to ten, where the button
    // disappears.
    for (int option = 3; option <= 10; ++option) app->click("Add option");
    EXPECT_FALSE(app->shows("Add option"));
    app->fill("Option 3", " Salad ");
    app->fill("Option 10", "Removed");
    app->click("Remove option");
    app->click("Allow multiple answers");
    app->click("Create");

    const Json poll = nextContent()["m.poll.start"];
    QStringList answers;
    for (const JsonView answer : poll["answers"].elements()) answers.append(answer["m.text"].toString());
    EXPECT_EQ(poll["question"]["m.text"].toString(), "Lunch?");
    // Option 10 was removed, the blank ones are left out and the rest are trimmed. The limit of 2
    // below matches the two answers sent, not the nine fields.
    EXPECT_EQ(answers, (QStringList{"Soup", "Salad"}));
    EXPECT_EQ(poll["max_selections"].toInt(), 2);
}

}  // namespace
}  // namespace ostrel::test
