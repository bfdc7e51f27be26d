/*
 * Checks how images are decoded and how avatars from mxc addresses appear in the real window. The
 * decoding tests feed generated pictures straight to decodeImage(); the MxcImage tests place a QML
 * Image over the application's interface and load through a proxy, which can redirect, stall or go
 * offline. Blue edges around a red middle show by colour whether a picture was cropped or
 * squeezed.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QQmlComponent>

#include "core/matrix/image_decoding.h"
#include "core/matrix/mxc_image.h"
#include "support/scripted_server.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

/// Red, between two blue quarters.
QByteArray picture(QSize size, const QByteArray& format = "png",
                   QImageIOHandler::Transformation turn = QImageIOHandler::TransformationNone) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The temporary painter is destroyed at the end of this statement, so painting is finished
    // before the image is written. At width 400, red covers x from 100 to 299.
    QPainter(&image).fillRect(size.width() / 4, 0, size.width() / 2, size.height(), Qt::red);
    QBuffer buffer;
    QImageWriter writer(&buffer, format);
    writer.setTransformation(turn);
    writer.write(image);
    return buffer.data();
}

TEST(ImageDecoding, ScalesDownTurnsUprightAndRounds) {
    // The picture is fitted into the box: 400 × 200 in 100 × 100 is scaled by a quarter. A zero
    // leaves that side free, small pictures are not enlarged, and without a box the longer side is
    // limited to 4096.
    EXPECT_EQ(decodeImage(picture({400, 200}), {{100, 100}}).size(), QSize(100, 50));
    EXPECT_EQ(decodeImage(picture({400, 200}), {{0, 50}}).size(), QSize(100, 50));
    EXPECT_EQ(decodeImage(picture({40, 20}), {{100, 100}}).size(), QSize(40, 20));
    EXPECT_EQ(decodeImage(picture({8192, 2})).size(), QSize(4096, 1));
    // Stored as 400 × 200 but upright as 200 × 400; the width of 50 applies after turning, so the
    // height is 100.
    EXPECT_EQ(
        decodeImage(picture({400, 200}, "jpeg", QImageIOHandler::TransformationRotate90), {{50, 0}}).size(),
        QSize(50, 100));

    // A circle is filled, even by enlarging: 40 × 20 grows by 3.2 to 128 × 64, and the middle 64
    // columns are the red half. Squeezing instead would make the point at x = 4 blue. The corner
    // at (2, 2) lies outside the circle.
    const QImage circle = decodeImage(picture({40, 20}), DecodeOptions::circle(64));
    EXPECT_EQ(circle.size(), QSize(64, 64));
    EXPECT_EQ(circle.pixelColor(2, 2).alpha(), 0);
    EXPECT_EQ(circle.pixelColor(4, 32), QColor(Qt::red));
}

TEST(ImageDecoding, RefusesWhatIsHugeDamagedOrNoBitmap) {
    QByteArray huge = picture({4, 4}, "bmp");
    // Overwrites width and height in the BMP header, so the size must be refused as declared; the
    // data itself is still tiny.
    huge.replace(18, 8, QByteArray::fromHex("2823000028230000"));  // 9000 × 9000
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='9' height='9'/>";
    for (const QByteArray& bytes : {huge, svg, picture({400, 200}).left(60), QByteArray()})
        EXPECT_THROW(decodeImage(bytes), ImageError);
}

class MxcImage : public testing::Test {
protected:
    void SetUp() override { app.start(); }

    void show(const QUrl& mxc) {
        QQuickItem* root = app->window().contentItem();
        // The engine comes from an item that QML created, so the image loads through the
        // application's own providers.
        QQmlComponent component(qmlEngine(root->childItems().first()));
        component.setData("import QtQuick\nImage { z: 1000; sourceSize: Qt.size(40, 40) }", {});
        image.reset(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{"source", avatarSource(app.client(), mxc)}})));
        // Sets the visual parent only; the unique_ptr keeps ownership. As the last member it is
        // destroyed before the application and its window.
        image->setParentItem(root);
    }

    bool becomes(int status) {
        return eventually([&] { return image->property("status").toInt() == status; });
    }

    // The values of Image.Ready and Image.Error in QML.
    static constexpr int kReady = 1;
    static constexpr int kError = 3;

    ScriptedServer proxy{{.upstream = sharedHomeserver()}};
    SignedInApp app{{.via = proxy.url()}};
    std::unique_ptr<QQuickItem> image;
};

TEST_F(MxcImage, ShowsARoundAvatarAlsoOfflineOnceItIsCached) {
    const QUrl mxc(app.user.upload(picture({400, 200}), "image/png"));
    show(mxc);
    ASSERT_TRUE(becomes(kReady));
    const QImage shown = app->window().grabWindow();
    EXPECT_EQ(shown.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_NE(shown.pixelColor(1, 1), QColor(Qt::red));

    // The item belongs to the engine of the running application, so it has to go before the
    // restart.
    image.reset();
    proxy.goDown();
    app.restart();
    show(mxc);
    EXPECT_TRUE(becomes(kReady));
    show(QUrl("mxc://localhost/unknown"));
    EXPECT_TRUE(becomes(kError));
    EXPECT_TRUE(avatarSource(app.client(), QUrl("https://example.org/a.png")).isEmpty());
}

TEST_F(MxcImage, TheTokenStaysWithTheHomeserverAndAnUnfinishedLoadCanBeDropped) {
    ScriptedServer elsewhere;
    elsewhere.on("GET", "", script::answer({.body = picture({8, 8})}));
    // The first server gets the access token, but the redirect to another host must be followed
    // without it.
    proxy.on("GET", "/moved$", script::answer(Answer::redirect(elsewhere.url("/picture"))));
    proxy.on("GET", "/slow", script::stall());

    show(QUrl("mxc://remote.example/moved"));
    ASSERT_TRUE(becomes(kReady));
    EXPECT_TRUE(proxy.requests("GET", "/moved$").first().headers.contains("authorization"));
    EXPECT_FALSE(elsewhere.requests().first().headers.contains("authorization"));

    show(QUrl("mxc://remote.example/slow1"));
    ASSERT_TRUE(eventually([&] { return proxy.count("GET", "/slow") == 1; }));
    // Replaces the image whose load is still stalled. The second request shows that the dropped
    // one does not hold up the next.
    show(QUrl("mxc://remote.example/slow2"));
    ASSERT_TRUE(eventually([&] { return proxy.count("GET", "/slow") == 2; }));
}

}  // namespace
}  // namespace ostrel::test
