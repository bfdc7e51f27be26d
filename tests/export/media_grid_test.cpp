/*
 * Checks the preview of a room's photos and videos in its details, the page behind "Show all" when
 * there are none, and the choice of what a tile loads for encrypted media. The window tests upload
 * one small PNG, send it under many names, and only then start the app, which talks to the
 * homeserver through a proxy that records requests. The names double as the labels by which the
 * tiles are found. The test of encrypted media needs neither server nor window: it calls the
 * choosing function on events made by hand.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "core/l10n/locale_controller.h"
#include "core/theme/theme_controller.h"
#include "features/room_details/files/room_media.h"
#include "support/await.h"
#include "support/scripted_server.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

// Encodes a real picture in memory, so that the homeserver has something it can make a thumbnail
// of.
QByteArray png() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// The room's details, with the preview of its photos and videos.
class MediaGrid : public testing::Test {
protected:
    // Each photo is a message of its own that points at the same upload; just the name differs.
    // Extra members are set after the defaults and at the top level of the content, not inside
    // info.
    void sendPhoto(const QString& name, const Json& extra = Json::object()) {
        Json content = Json::object({{"msgtype", "m.image"},
                                     {"body", name},
                                     {"url", photo},
                                     {"info", Json::object({{"mimetype", "image/png"}, {"size", 2000}})}});
        for (const auto& [key, value] : extra.view().members()) content.set(key, Json(value));
        user.send(room, "m.room.message", content);
    }

    // The order of these members matters: they are initialised from top to bottom, and both the
    // room and the photo need the user. The app comes last, so it is destroyed first, while the
    // proxy it talks to still exists.
    ScriptedServer proxy{{.upstream = sharedHomeserver()}};
    RawUser user = RawUser::create("gardener");
    QString room = user.createRoom(Json::object({{"name", "Allotment"}}));
    QString photo = user.upload(png(), "image/png");
    std::unique_ptr<SignedInApp> app;
};

TEST_F(MediaGrid, TheNewestTwelvePhotosShowTheServersThumbnailWithTheToken) {
    // Names run from photo-0 to photo-29, so the newest twelve are photo-18 to photo-29 and
    // photo-17 is the first one left out.
    for (int i = 0; i < 30; ++i) sendPhoto(QString("photo-%1.png").arg(i));
    // The newest message of the room is no picture, and must not take one of the twelve places.
    user.sendText(room, "No picture");
    app = std::make_unique<SignedInApp>(user, SignedInApp::Options{.via = proxy.url()});
    app->start();
    app->room(room);
    app->go("/rooms/" + room + "/details");
    // The chat below the details shows the same names until the details cover it.
    (*app)->waitFor("photo-18.png");
    EXPECT_TRUE((*app)->shows("photo-29.png"));
    EXPECT_FALSE((*app)->shows("photo-17.png"));

    const QString mediaId = QUrl(photo).path().mid(1);
    // The tiles ask for their pictures on their own time, after the names are shown, so the
    // request is waited for.
    ASSERT_TRUE(eventually([&] { return proxy.count("GET", "/thumbnail/.*" + mediaId) > 0; }));
    const ServedRequest thumbnail = proxy.requests("GET", "/thumbnail/").front();
    EXPECT_EQ(thumbnail.query("width"), "256");
    EXPECT_EQ(thumbnail.query("height"), "256");
    EXPECT_TRUE(thumbnail.headers.value("authorization").startsWith("Bearer "));

    (*app)->scroll((*app)->centreOf("photo-29.png"), -5);
    (*app)->click("photo-29.png");
    (*app)->waitFor("Save");
}

TEST(MediaTiles, AnEncryptedPictureLoadsItsThumbnailOrASmallWholeFile) {
    const auto event = [](const QString& type, const Json& info) {
        matrix::Event event;
        event.type = "m.room.message";
        event.content = Json::object({{"msgtype", type}, {"body", "p"}, {"info", info}});
        return event;
    };
    // The size is far above what a whole file may have, so a result of thumbnail shows that a
    // thumbnail is preferred whatever the size of the original.
    const Json thumbnail =
        Json::object({{"thumbnail_file", Json::object({{"url", "mxc://x/t"}})}, {"size", 9e9}});
    // Without a thumbnail, an image loads whole up to and including 4194304 bytes (4 * 1024 *
    // 1024); one byte more gives none. An image that states no size still loads. A Lottie
    // animation gives none, even with capitals in its type, and so does a video without a
    // thumbnail, though it has just 10 bytes.
    const struct {
        matrix::Event event;
        TileSource source;
    } cases[] = {
        {event("m.image", thumbnail), TileSource::thumbnail},
        {event("m.image", Json::object({{"size", 4194304}})), TileSource::original},
        {event("m.image", Json::object({{"size", 4194305}})), TileSource::none},
        {event("m.image", Json::object()), TileSource::original},
        {event("m.image", Json::object({{"mimetype", "application/JSON+lottie"}})), TileSource::none},
        {event("m.video", Json::object({{"size", 10}})), TileSource::none},
        {event("m.video", thumbnail), TileSource::thumbnail},
    };
    for (const auto& row : cases)
        EXPECT_EQ(encryptedTileSource(row.event), row.source) << row.event.content.serialize().toStdString();
}

TEST_F(MediaGrid, ARoomWithoutPhotosSaysSo) {
    // The room has a message, so the empty state comes from the lack of media and not from an
    // empty history.
    user.sendText(room, "Only words");
    app = std::make_unique<SignedInApp>(user, SignedInApp::Options{.via = proxy.url()});
    app->start();
    app->room(room);
    app->go("/rooms/" + room + "/details");
    (*app)->waitFor("No photos shared yet.");
    (*app)->click("Show all");
    (*app)->waitFor("No photos or videos in this chat.");
}

TEST_F(MediaGrid, Screenshots) {
    for (int i = 0; i < 6; ++i) sendPhoto(QString("photo-%1.png").arg(i));
    app = std::make_unique<SignedInApp>(user, SignedInApp::Options{.via = proxy.url()});
    app->start();
    app->room(room);
    app->go("/rooms/" + room + "/details");
    (*app)->waitFor("photo-5.png");
    for (const Strings strings : kSupportedLocales) {
        app->get(localeControllerProvider).setLocale(strings);
        for (const bool narrow : {false, true}) {
            for (const QString& theme : {QString("daylight"), QString("navy")}) {
                app->get(themeControllerProvider).setThemeId(theme);
                (*app)->resize(narrow ? QSize(380, 720) : QSize(1280, 720));
                (*app)->scroll((*app)->centreOf("photo-5.png"), -2);
                (*app)->waitForFrame();
                (*app)->screenshot(QString("room-media-grid-%1-%2-%3")
                                       .arg(strings.languageCode(), narrow ? u"narrow" : u"wide",
                                            theme == u"navy" ? u"dark" : u"light"));
                // The newest photo starts where the page's cards start: 16 px in, or at the edge of the
                // 720 px column of a wide window.
                const QQuickItem& newest = (*app)->waitFor("photo-5.png");
                // The left edge of the tile in window coordinates: 16 in the narrow window, (1280
                // - 720) / 2 = 280 in the wide one.
                EXPECT_EQ(newest.mapToScene({0, 0}).x(), narrow ? 16 : (1280 - 720) / 2);
            }
        }
    }
}

}  // namespace
}  // namespace ostrel::test
