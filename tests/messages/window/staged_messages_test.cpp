/*
 * Puts made-up messages into a staged room and checks what the real window then shows, loads and
 * copies. A test builds content with attachment(), which also stores the bytes in a table. The
 * application's attachment loader is replaced by load(), which answers from that table and notes
 * what was asked for and under which bound. Staged events reach the application at
 * room->deliver(), so several can arrive together. Since layout, loading and painting finish
 * later, most checks poll with eventually(), turns() or waitFor(); a check made directly after a
 * step demands that the effect is immediate.
 */
#include <QTest>
#include <QtEndian>

#include "core/l10n/common_strings.h"
#include "core/l10n/locale_controller.h"
#include "core/prefs/chat_prefs.h"
#include "core/theme/theme.h"
#include "core/theme/theme_controller.h"
#include "features/chat/actions/action_strings.h"
#include "features/chat/actions/detail_strings.h"
#include "features/chat/actions/message_actions.h"
#include "features/chat/base/bubble_strings.h"
#include "features/chat/base/chat_controller.h"
#include "features/chat/bubbles/html/html_view.h"
#include "features/chat/effects/chat_effect_controller.h"
#include "features/chat/media/attachment_loader.h"
#include "features/chat/media/attachment_names.h"
#include "features/chat/media/gif_controller.h"
#include "features/chat/media/image_controller.h"
#include "features/chat/media/thumbnail_cache.h"
#include "features/stickers/packs/user_pack.h"
#include "message_window.h"
#include "platform/clipboard.h"
#include "support/sample_media.h"
#include "support/scripted_server.h"
#include "window/hostile_texts.h"
#include "window/staged_room.h"

namespace ostrel::test {
namespace {

const QString& kAnn = StagedRoom::kAnn;

/// Messages that no server would have to accept, with their files at hand.
/// Adds without fetching the staged picture, which is on no server.
struct AddingPackEditor final : UserPackEditor {
    // The result is fixed, so the sticker steps below exercise the menu, the question and the
    // snack, not an upload.
    Task<AddStickerResult> addEventToUserPack(matrix::Client&, matrix::EventPtr) override {
        co_return AddStickerResult::added;
    }
};

// Members here are destroyed before the base's application, so the room goes before the client it
// was built from.
class StagedMessages : public MessageWindow {
protected:
    StagedMessages()
        : MessageWindow({.prepare = [this](ProviderScope& scope) {
              // Both overrides replace what would need a server: the loader answers from the files
              // table, the editor reports success.
              scope.override(attachmentBytesLoaderProvider,
                             std::make_shared<AttachmentBytesLoader>(
                                 [this](matrix::EventPtr event, matrix::AttachmentPart part,
                                        matrix::Transfer transfer) { return load(event, part, transfer); }));
              scope.override(userPackEditorProvider, std::make_shared<AddingPackEditor>());
          }}) {
        // Called in the constructor's body and not in the base, because load() uses files, loaded
        // and bounds, which exist only from here on.
        start();
        room.emplace(app.client());
        room->deliver();
        app.openRoom(room->id.toString());
    }

    /// As a download does: within its bound, and reporting what it received.
    Task<QByteArray> load(matrix::EventPtr event, matrix::AttachmentPart part, matrix::Transfer transfer) {
        // Noted before the bound is checked, so a refused download counts as well. An over-large
        // file that is then tapped leaves two entries.
        loaded.append(event->body());
        bounds.append({event->body(), part, transfer.maxBytes});
        // An unknown name yields empty bytes, not an error; the part asked for makes no difference
        // to the answer.
        const QByteArray bytes = files.value(event->body());
        // A file of exactly maxBytes still passes, and no bound at all lets any size through.
        if (transfer.maxBytes && bytes.size() > *transfer.maxBytes)
            throw HttpError(HttpError::Kind::tooLarge, "The answer is too large");
        if (transfer.onProgress) transfer.onProgress(bytes.size(), bytes.size());
        co_return bytes;
    }

    // The name serves as the message's body and as the key under which load() finds the bytes, so
    // a test can swap the file later through files. info must be valid JSON, though its values may
    // be nonsense.
    Json attachment(const QString& type, const QString& name, const QByteArray& bytes,
                    const char* info = "{}") {
        files.insert(name, bytes);
        // The number is the table's size after the insertion: the first file gets /1, the second
        // /2. Using a new name for each file keeps the addresses apart.
        return messageOf(type, name)
            .setAt({"file", "url"}, "mxc://example.org/" + QString::number(files.size()))
            .set("info", Json::parse(info));
    }

    // Leaves the event undelivered, so that a test can stage several and have them arrive in one
    // go.
    matrix::EventId stage(const Json& content, const QString& sender = kAnn) {
        return room->send(sender, "m.room.message", content);
    }

    void show(const Json& content) {
        stage(content);
        room->deliver();
    }

    /// The centre of the lowest item on screen that has this name, of which there are several.
    QPoint lowest(const QString& name) {
        // Starts at (0, 0), which is also the answer if nothing matches. With labels centred at y
        // = 200 and y = 500 in a window 720 high the second wins; one at y = 900 lies below the
        // window and is passed over.
        QPointF centre;
        for (const QQuickItem* item : app->window().contentItem()->findChildren<QQuickItem*>()) {
            const QPointF point = item->mapToScene(item->boundingRect().center());
            if (item->isVisible() && item->property("text") == name && point.y() < app->window().height() &&
                point.y() > centre.y())
                centre = point;
        }
        return centre.toPoint();
    }

    // Bytes by message body; load() reads them at each call, so a replaced entry takes effect on
    // the next load.
    QHash<QString, QByteArray> files;
    // Bodies in the order they were asked for. Tests may clear it to look at later loads alone.
    QStringList loaded;
    // One entry per call of load(): body, part and bound, where an empty bound means that any size
    // was allowed.
    QList<std::tuple<QString, matrix::AttachmentPart, std::optional<qint64>>> bounds;
    // Optional because it needs the client, which it is given after start().
    std::optional<StagedRoom> room;
};

// Each message is sent together with a plain marker after it. When the marker is up, the
// application has got past the hostile one, and the processor time spent until then is limited.
TEST_F(StagedMessages, HostileOnesNeitherStallNorFetch) {
    // The addresses planted in the HTML and in the SVG lead here, so one request is enough to show
    // that something was fetched.
    ScriptedServer bait;
    const QString url = bait.url("/x").toString();
    // For a unit of one character this gives 65536 of them.
    const auto filled = [](const QString& unit) { return unit.repeated(64 * 1024 / unit.size()); };
    QByteArray giant = sampleGif();
    // A GIF keeps its width and height as 16-bit little-endian numbers at bytes 6 and 8. The file
    // stays small but claims 50,000 by 50,000, that is 2.5 billion pixels.
    for (const int offset : {6, 8}) qToLittleEndian<quint16>(50'000, giant.data() + offset);
    QList<Json> messages = hostileTexts();
    // The info blocks hold values of the wrong type or far out of range: a list as width, a number
    // as MIME type, a negative size, a duration of -9e18 and the largest 64-bit integer.
    messages += {
        htmlMessage("<b <a href='><img src='" + url + "'><link href=" + url + "></p></b"),
        attachment("m.image", "giant.gif", giant),
        attachment("m.image", "cut.png", samplePicture({300, 300}, Qt::red).first(60),
                   R"({"w": 1, "h": 9e18, "size": -4})"),
        attachment("m.image", "lie.png", "<svg><image href='" + url.toUtf8() + "'/></svg>",
                   R"({"w": [], "mimetype": 3})"),
        attachment("m.video", "cut.mp4", sampleVideo().first(900),
                   R"({"fi.mau.gif": true, "duration": -9e18})"),
        attachment("m.file", "\u202E" + filled("n"), "", R"({"size": 9223372036854775807})"),
        messageOf("m.location", filled("W")).set("geo_uri", "geo:nan,1e999"),
    };
    for (int index = 0; const Json& message : messages) {
        // Numbered, so that waiting for one marker is not answered by an earlier one.
        const QString marker = "After " + QString::number(index++);
        stage(message);
        // Processor time, which a loaded machine does not stretch; generous for a build without optimisation.
        const std::clock_t before = std::clock();
        show(messageOf("m.text", marker));
        app->waitFor(marker);
        // Grabbing forces a frame, so the cost of painting falls within the measured time too.
        app->window().grabWindow();
        EXPECT_LT(std::clock() - before, 3 * CLOCKS_PER_SEC) << marker.toStdString();
        // None of these pictures can be shown, so they must end in the offer to reload, not in
        // endless loading.
        if (message["msgtype"].toString() == u"m.image") app->waitFor("Reload image");
    }
    EXPECT_THAT(bait.requests(), testing::IsEmpty());
}

// The 2,000 words make 10,000 characters. Finding the end of the text and the link there shows
// that nothing was cut off, once for plain text and once for HTML.
TEST_F(StagedMessages, ALongMessageIsReadWholeFromItsTextOrItsHtml) {
    // Its end is in view, and its addresses are links there too.
    const QString words = QString("word ").repeated(2000);
    show(messageOf("m.text", words + "plain end www.example.org"));
    app->waitForPart(words + "plain end www.example.org");
    app->waitFor("www.example.org");
    show(htmlMessage("<p>" + words + "</p><b>formatted end</b> <a href='https://example.org'>a link</a>"));
    // The end of the paragraph reads as a line break in the item's text.
    app->waitForPart(words + "\nformatted end a link");
    app->waitFor("a link");
}

// Takes the view's painted image as the witness: revealing, selecting and changing the theme must
// each produce another one.
TEST_F(StagedMessages, ATextIsPaintedAgainWhenWhatItShowsChanges) {
    show(htmlMessage("Lock <span data-mx-spoiler>1234</span> <pre>ls -l</pre>"));
    // The spoiler's text is left out of the name: what remains are the two spaces around it and
    // the line break before the code.
    auto& text = *qobject_cast<HtmlView*>(&app->waitFor("Lock  \nls -l"));
    QImage before = text.image();
    // Compares with the image left by the previous step and then keeps the current one, so each
    // step has to cause a change of its own.
    const auto repainted = [&] {
        const bool isNew = eventually([&] { return text.image() != before; });
        before = text.image();
        return isNew;
    };
    app->click("Spoiler, tap to reveal");
    EXPECT_TRUE(repainted()) << "the spoiler is revealed";
    // Covers the word "Lock".
    text.select(0, 4);
    EXPECT_TRUE(repainted()) << "a selection";
    app.get(themeControllerProvider).setThemeId("daylight");
    EXPECT_TRUE(repainted()) << "another theme";
}

TEST_F(StagedMessages, ALineOfCodeAsLongAsAServerLetsThroughScrollsToItsEndAndIsCopiedWhole) {
    // 65,533 letters and "end" make 65,536 characters; the ending tells a whole copy from a
    // shortened one.
    const QString code = QString("W").repeated(64 * 1024 - 3) + "end";
    show(htmlMessage("<pre>" + code + "</pre>"));
    auto& text = *qobject_cast<HtmlView*>(&app->waitFor(code));
    // Searches the visual children depth first. It is a std::function because a lambda held in
    // auto could not call itself by name.
    const std::function<QQuickItem*(QQuickItem*)> scrollerIn = [&](QQuickItem* item) -> QQuickItem* {
        // Asks by class name, since the C++ class of a Flickable is not part of Qt's public
        // interface.
        if (item->inherits("QQuickFlickable") && item->isVisible()) return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = scrollerIn(child)) return found;
        return nullptr;
    };
    QQuickItem* scroller = nullptr;
    // The scroller may be created after the text is found, so the search is repeated until it
    // succeeds.
    ASSERT_TRUE(eventually([&] { return (scroller = scrollerIn(&text)) != nullptr; }));
    // The last letters lie left of the room that is kept free for the copy button.
    const QRectF box = scroller->mapRectToItem(&text, scroller->boundingRect());
    const QPointF last(box.right() - 46, box.center().y());
    // The line is laid out over several turns, and its control learns how far it scrolls as it grows.
    EXPECT_TRUE(eventually([&] {
        // Set again on every try: contentWidth grows as the line is laid out, and an earlier end
        // would soon lie in the middle.
        scroller->setProperty("contentX", scroller->property("contentWidth").toReal() - scroller->width());
        return text.positionAt(last.x(), last.y()) >= text.length() - 1;
    })) << text.positionAt(last.x(), last.y())
        << " of " << text.length();

    app->click(BubbleStrings().copyCode());
    // Compared with the source and not with what is in view, so the copy must not depend on
    // scrolling.
    EXPECT_EQ(app.get(clipboardProvider).text(), code);
}

// Swaps the source of a view that has many link controls. The old controls must vanish in the same
// step, and a hotspot kept from the old text must no longer open its address.
TEST_F(StagedMessages, ATextThatTakesThePlaceOfOneWithManyLinksHidesTheirControlsAtOnce) {
    QString links;
    for (int i = 0; i < 400; ++i) links += QString("<a href='https://example.org/%1'>link %1</a> ").arg(i);
    show(htmlMessage(links));
    // The pattern admits "link 12" but not "new link", so the replacement's own control does not
    // count as a leftover.
    const auto shownLinks = [&] { return app->visibleNames().filter(QRegularExpression("^link \\d+$")); };
    // Fifty are enough to go on, as controls of links outside the view need not be shown.
    ASSERT_TRUE(eventually([&] { return shownLinks().size() >= 50; }));
    // The control lies somewhere inside the view, so the loop climbs its parents until it meets
    // the HtmlView.
    QQuickItem* item = app->find(shownLinks().first());
    while (!qobject_cast<HtmlView*>(item)) item = item->parentItem();
    auto& text = *qobject_cast<HtmlView*>(item);
    const QAbstractListModel& hotspots = *text.hotspots();
    // Taken by value, so it outlives the change of source and can be activated afterwards like a
    // late click.
    const auto first = hotspots.data(hotspots.index(0), KeyedListModelBase::kRowRole).value<HtmlHotspot>();

    text.setProperty("source", "<a href='https://example.org/new'>new link</a> and words");
    // Checked without waiting, as a control that lingers for a moment could be clicked and lead to
    // an address no longer on screen.
    EXPECT_THAT(shownLinks(), testing::IsEmpty());
    text.activate(first);
    EXPECT_THAT(app.profile().launcher->urls, testing::IsEmpty()) << "the control of an earlier text";

    // The hotspots of the new text may come later, unlike the hiding of the old ones.
    EXPECT_TRUE(eventually([&] { return hotspots.rowCount() == 1; })) << hotspots.rowCount();
    app->click("new link");
    EXPECT_EQ(app.profile().launcher->urls, QList{QUrl("https://example.org/new")});
}

// The same name is drawn as the sender line and in the reply's quote; both must follow when the
// theme changes under messages already on screen.
TEST_F(StagedMessages, SenderNamesTakeTheColourOfANewTheme) {
    room->reply(room->me, room->say(kAnn, "Where is the key?"), "Behind the barrel");
    room->deliver();
    app->waitFor("Behind the barrel");
    app.get(themeControllerProvider).setThemeId("daylight");
    const Theme& theme = app.get(themeProvider);
    // Searches the window anew at each call, so it sees the items and colours of that moment.
    const auto names = [&] {
        QList<QColor> colours;
        for (const QQuickItem* item : app->window().contentItem()->findChildren<QQuickItem*>())
            if (item->inherits("QQuickText") && item->isVisible() &&
                item->property("text") == QString("Ann Meyer"))
                colours.append(item->property("color").value<QColor>());
        return colours;
    };
    const auto describe = [](const QList<QColor>& colours) {
        QStringList names;
        for (const QColor& colour : colours) names.append(colour.name(QColor::HexArgb));
        return names.join(", ");
    };
    // Once light, the theme darkens the pale sender colour to be read on the bubbles. The colours are
    // compared as they are drawn: the same colour may come in another of QColor's forms.
    EXPECT_TRUE(eventually([&] {
        // all_of also holds for an empty list, so the count of two is needed; isDark() keeps the
        // old theme's colours from passing before the switch has happened.
        return !theme.isDark() && names().size() >= 2 && std::ranges::all_of(names(), [&](const QColor& c) {
            return c.rgba() == theme.senderTextColorFor(kAnn).rgba();
        });
    })) << "the sender line and the reply quote: "
        << qPrintable(describe(names())) << " against "
        << qPrintable(theme.senderTextColorFor(kAnn).name(QColor::HexArgb));
}

// The stated size alone keeps the picture from being loaded. The first tap gets empty bytes and
// fails, the reload finds a real file, and the loaded picture then opens its menu by right click
// and by a long press.
TEST_F(StagedMessages, ALargePictureWaitsForATapAndAFailedOneCanBeReloaded) {
    // States 30,000,000 bytes, which is above the bound of 25 MiB (26,214,400 bytes) that the next
    // test sees on loads made without a tap.
    show(attachment("m.image", "large.png", "", R"({"size": 30000000})"));
    app->waitForPart("Load image · ");
    // Checked while the offer is up, before the tap that permits the first load.
    EXPECT_THAT(loaded, testing::IsEmpty());
    app->click(app->visibleNames().filter("Load image · ").first());
    app->waitFor("Reload image");
    // The same name with new bytes: the reload must call load() again to get them.
    files["large.png"] = samplePicture({80, 60}, Qt::green);
    app->click("Reload image");
    EXPECT_TRUE(turns("large.png", Qt::green));

    app->click("large.png", Qt::RightButton);
    app->waitFor("View source");
    app->press(Qt::Key_Escape);
    app->waitUntilGone("View source");
    // Pressed and held without a release, so the menu has to open from the holding alone; the
    // button is let go afterwards.
    QTest::mousePress(&app->window(), Qt::LeftButton, {}, app->centreOf("large.png"));
    app->waitFor("View source");
    QTest::mouseRelease(&app->window(), Qt::LeftButton);
}

// The stated size is small, so loading starts unasked but under a bound. When the file proves
// larger, the load is refused and the tap repeats it without a bound.
TEST_F(StagedMessages, WhatIsLargerThanItStatesIsFetchedWholeOnlyOnATap) {
    using matrix::AttachmentPart;
    using Load = std::pair<AttachmentPart, std::optional<qint64>>;
    constexpr qint64 kMiB = 1024 * 1024;
    // Gives the loads of one file in order, so that the first, unasked one can be told from the
    // one after the tap.
    const auto boundsOf = [&](const QString& name) {
        QList<Load> found;
        for (const auto& [loadedName, part, maxBytes] : bounds) {
            if (loadedName == name) found.emplace_back(part, maxBytes);
        }
        return found;
    };
    // Past the end of a picture, where no decoder looks.
    const auto padded = [](QByteArray bytes, qint64 size) { return bytes.leftJustified(size, '\0'); };

    // One byte more than 25 MiB, the smallest size that the bound refuses.
    show(attachment("m.image", "liar.png", padded(samplePicture({80, 60}, Qt::green), 25 * kMiB + 1),
                    R"({"size": 1000})"));
    app->waitForPart("Load image · ");
    app->click(app->visibleNames().filter("Load image · ").first());
    EXPECT_TRUE(turns("liar.png", Qt::green));
    EXPECT_THAT(boundsOf("liar.png"),
                testing::ElementsAre(Load{AttachmentPart::file, 25 * kMiB}, Load{AttachmentPart::file, {}}));

    // GIFs have a lower bound: 3 MiB, here exceeded by one byte.
    show(attachment("m.image", "liar.gif", padded(sampleGif(), 3 * kMiB + 1),
                    R"({"mimetype": "image/gif", "size": 900})"));
    const auto& gif = *app->waitFor("liar.gif").findChild<ImageController*>();
    // Waits for the load as well as for the offer, so that the refusal has been tried before the
    // tap.
    ASSERT_TRUE(eventually([&] { return gif.offersPlay() && !boundsOf("liar.gif").isEmpty(); }));
    // Being refused for its size is not a failure; the picture offers to play instead.
    EXPECT_FALSE(gif.hasFailed());
    app->click("liar.gif");
    EXPECT_TRUE(eventually([&] { return gif.isAnimating(); }));
    EXPECT_THAT(boundsOf("liar.gif"),
                testing::ElementsAre(Load{AttachmentPart::file, 3 * kMiB}, Load{AttachmentPart::file, {}}));

    // With a thumbnail at hand, that part alone is loaded, under the cache's own bound; the full
    // file is not touched.
    show(attachment("m.image", "thumbed.png", samplePicture({80, 60}, Qt::blue),
                    R"({"thumbnail_url": "mxc://example.org/t"})"));
    EXPECT_TRUE(turns("thumbed.png", Qt::blue));
    EXPECT_THAT(boundsOf("thumbed.png"),
                testing::ElementsAre(Load{AttachmentPart::thumbnail, ThumbnailCache::kMaxBytes}));
}

// Two clips of the same size, one byte over the limit. The first says so and is never loaded
// unasked; the second claims 900 bytes, so it is tried, given up, and played after a tap.
TEST_F(StagedMessages, OnlyAClipOfAFewMegabytesPlaysWithoutATap) {
    const QByteArray large = sampleVideo().leftJustified(kMaxUnaskedGifBytes + 1, '\0');
    // Counts loads by name, whatever their bound.
    const auto clips = [&](const QString& name) {
        return std::ranges::count(bounds, name, [](const auto& load) { return std::get<0>(load); });
    };
    stage(attachment("m.video", "large.mp4", large, R"({"fi.mau.gif": true, "size": 3145729})"));
    show(attachment("m.video", "liar.mp4", large, R"({"fi.mau.gif": true, "size": 900})"));
    QList<GifController*> gifs;
    // Both controllers must exist before the indices 0 and 1 are used.
    ASSERT_TRUE(eventually([&] {
        gifs = app->window().contentItem()->findChildren<GifController*>();
        return gifs.size() == 2;
    }));
    // Chosen by file name, so the order in which findChildren lists the two does not matter.
    const GifController& liar = *gifs[gifs[0]->view().fileName == u"liar.mp4" ? 0 : 1];

    // It starts, and stops as soon as it proves larger than it says.
    ASSERT_TRUE(eventually([&] { return clips("liar.mp4") == 1 && !liar.player(); }));
    // Both clips are labelled "GIF"; liar.mp4 was staged last and so is the lower one.
    app->clickAt(lowest("GIF"));
    EXPECT_TRUE(eventually([&] { return isAt(lowest("GIF"), Qt::red); }));
    // The refused try and the one after the tap.
    EXPECT_EQ(clips("liar.mp4"), 2);
    EXPECT_EQ(clips("large.mp4"), 0);
}

// Goes through three stages: no bytes, bytes that do not decode, and a good picture that has
// reached the cache in the meantime. The last reload has to use the cache and ask for nothing.
TEST_F(StagedMessages, APictureThatDoesNotDecodeShowsAsBrokenAndAReloadTakesWhatWasCachedMeanwhile) {
    const Json content = attachment("m.image", "cut.png", {});
    stage(content);
    room->deliver();
    const auto& controller = *app->waitFor("Reload image").findChild<ImageController*>();
    // Walks the visual tree level by level. The list grows while it is read, so the loop goes by
    // index; iterators would be invalidated by the appending.
    const auto showsBrokenPicture = [&] {
        QList<QQuickItem*> items{app->window().contentItem()};
        for (qsizetype i = 0; i < items.size(); ++i) items += items[i]->childItems();
        return std::ranges::any_of(items, [](const QQuickItem* item) {
            return item->isVisible() && item->property("name").toString() == u"broken_image_outlined";
        });
    };
    bool wasUndecodable = false;
    bool sawBrokenPicture = false;
    // The broken picture may be up for a short time only, so polling could miss it. The slot looks
    // at the moment the controller reports the change, and exchange() limits this to the first
    // report.
    QObject::connect(&controller, &MessagePart::changed, &app->window(), [&] {
        if (controller.isUndecodable() && !std::exchange(wasUndecodable, true))
            sawBrokenPicture = showsBrokenPicture();
    });
    // The first 60 bytes of a picture: enough to load, too few to decode.
    files["cut.png"] = samplePicture({300, 300}, Qt::red).first(60);
    app->click("Reload image");
    ASSERT_TRUE(eventually([&] { return wasUndecodable; }));
    EXPECT_TRUE(sawBrokenPicture);
    app->waitFor("Reload image");
    // By the time a reload is offered again, the broken picture has given way to it.
    EXPECT_FALSE(showsBrokenPicture());

    // Emptied so that the last check speaks of the final reload alone.
    loaded.clear();
    // Stored under the key of the same content, while files still holds the cut bytes. Green can
    // therefore come from nowhere but the cache.
    app.get(thumbnailCacheProvider).put(attachmentKey(content), samplePicture({80, 60}, Qt::green));
    app->click("Reload image");
    EXPECT_TRUE(turns("cut.png", Qt::green));
    EXPECT_THAT(loaded, testing::IsEmpty());
}

// The first picture must be on screen before the edit arrives, so that the view has something to
// replace. The colours differ to tell the new picture from the old one under a new name.
TEST_F(StagedMessages, AnEditThatReplacesThePictureShowsTheNewOne) {
    const matrix::EventId id = stage(attachment("m.image", "leaf.png", samplePicture({80, 60}, Qt::green)));
    room->deliver();
    ASSERT_TRUE(turns("leaf.png", Qt::green));

    Json replaced = attachment("m.image", "leaf2.png", samplePicture({80, 60}, Qt::red));
    // In Matrix an edit is an event of its own: m.new_content holds the replacement, and the outer
    // body, marked with an asterisk, is for clients that do not know edits.
    room->send(kAnn, "m.room.message",
               Json::object({{"msgtype", "m.image"},
                             {"body", "* leaf2.png"},
                             {"m.new_content", replaced},
                             {"m.relates_to",
                              Json::object({{"rel_type", "m.replace"}, {"event_id", id.toString()}})}}));
    room->deliver();
    EXPECT_TRUE(turns("leaf2.png", Qt::red));
}

// The old message brings no effect, the fresh one brings confetti, and a reaction that updates the
// fresh one must not start it again. The serial would show a second start even if the effect were
// the same.
TEST_F(StagedMessages, OnlyAFreshMessagePlaysItsEffectAndOnlyOnce) {
    show(messageOf("m.text", "Old 🎆"));
    // Climbs from the message until an ancestor holds the effect controller among its descendants.
    QQuickItem* view = &app->waitFor("Old 🎆");
    while (!view->findChild<ChatEffectController*>()) view = view->parentItem();
    const auto& effects = *view->findChild<ChatEffectController*>();

    // Gives the next message the present time, without which it would not be fresh.
    room->time = QDateTime::currentDateTime();
    const matrix::EventId fresh = room->say(kAnn, "Happy Birthday!");
    room->deliver();
    ASSERT_TRUE(eventually([&] { return effects.effect() == ChatEffect::confetti; }));
    room->react(kAnn, fresh, "🌱");
    room->deliver();
    app->click("🌱", Qt::RightButton);
    // Once the sheet names the reaction, the update has been taken in, and the serial can be read.
    app->waitFor("🌱 · Reacted: 1");
    EXPECT_EQ(effects.serial(), 1);
}

// Swipes twice, 60 and then 200 pixels. The short one comes first because a reply, once started,
// would stay set and spoil its check.
TEST_F(StagedMessages, ASwipePastTheThresholdStartsAReply) {
    const matrix::EventId id = room->say(kAnn, "Swipe me");
    room->deliver();
    const auto chat = holdChat(app.scope(), room->id);
    QPointingDevice* screen = QTest::createTouchDevice();
    for (const int distance : {60, 200}) {
        // Measured again for each swipe, since the bubble may have moved with the last one.
        const QPoint start = app->centreOf("Swipe me");
        QTest::touchEvent(&app->window(), screen).press(0, start);
        // Moves in steps of 20, so the short swipe has 3 and the long one 10, with a frame drawn
        // after each.
        for (int x = 20; x <= distance; x += 20) {
            QTest::touchEvent(&app->window(), screen).move(0, start + QPoint(x, 0));
            app->window().grabWindow();
        }
        QTest::touchEvent(&app->window(), screen).release(0, start + QPoint(distance, 0));
        settle();
        // An empty id means that no reply was started.
        EXPECT_EQ(chat->replyToEventId(), distance == 200 ? id : matrix::EventId());
    }
}

// A square picture leaves room at its sides, so the colour at x = 100 tells the zoom: black when
// the picture fits, green when it is enlarged.
TEST_F(StagedMessages, TheViewerZoomsAndIsDraggedAway) {
    show(attachment("m.image", "square.png", samplePicture({400, 400}, Qt::green)));
    const QPoint centre(640, 360);
    const QPoint beside(100, 360);
    ASSERT_TRUE(turns("square.png", Qt::green));
    app->click("square.png");
    ASSERT_TRUE(eventually([&] { return isAt(centre, Qt::green) && isAt(beside, Qt::black); }));
    QTest::mouseDClick(&app->window(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(eventually([&] { return isAt(beside, Qt::green); }));
    app->scroll(centre, -20);
    EXPECT_TRUE(eventually([&] { return isAt(beside, Qt::black); }));

    // A drag of 100 pixels leaves the viewer open, one of 200 closes it. "Save" belongs to the
    // viewer, so its absence shows the closing.
    app->drag(centre, centre + QPoint(0, 100));
    EXPECT_TRUE(app.get(overlaysProvider).hasOpen());
    app->drag(centre, centre + QPoint(0, 200));
    app->waitUntilGone("Save");
}

TEST_F(StagedMessages, TheRemainingActionsDoTheirWork) {
    const QString word = QString("W").repeated(64 * 1024);
    // The long word survives only in the history of edits, which has to lay it out whole further
    // down.
    room->edit(room->me, room->say(room->me, word), "Short");
    show(attachment("m.image", "leaf.png", samplePicture({40, 30}, Qt::green)));

    choose("leaf.png", "Save");
    app->waitForPart("Saved to ");
    choose("leaf.png", "Add to my stickers");
    app->waitFor("Store this picture unencrypted?");
    // The same words name the menu's entry and the button of the question; choose() has waited for
    // the menu to go, so this click meets the button.
    app->click("Add to my stickers");
    app->waitFor("Added to your stickers");
    // The next right click needs the question out of the way.
    app->waitUntilGone("Cancel");

    choose("Short", "Select text");
    app->click("Copy");
    EXPECT_EQ(app.get(clipboardProvider).text(), "Short");
    app->waitUntilGone("Close");

    // Covers opening the history, laying out the 65,536 letters and painting them.
    const std::clock_t before = std::clock();
    app->click("edited");
    app->waitFor(word);
    app->window().grabWindow();
    EXPECT_LT(std::clock() - before, 3 * CLOCKS_PER_SEC);
    app->press(Qt::Key_Escape);
    app->waitUntilGone("Edit history");

    choose("Short", "Edit");
    EXPECT_TRUE(eventually([&] { return !holdChat(app.scope(), room->id)->editEventId().isEmpty(); }));
}

// Fills one room with many kinds of messages, delivers them at once and photographs them in each
// supported language, two widths and two themes. The pictures are not compared here; what can fail
// are the waits for texts. Each combination gives 13 pictures, so each language gives 52.
TEST_F(StagedMessages, Screenshots) {
    const QString& bo = StagedRoom::kBo;
    const auto hello = room->say(kAnn, "The sunflowers are up 🌻 ❤️ see www.example.org/beds.");
    room->react(bo, hello, "👍");
    room->react(room->me, hello, "👍");
    room->react(bo, hello, "🌱");
    // A key longer than the bubble is wide: whole in the senders sheet, elided in its pill.
    const QString longKey = "👩🏽‍👩🏽‍👧🏽‍👦🏽 " +
                            QString("so glad to see them after the long winter, ").repeated(4);
    room->react(kAnn, hello, longKey);
    room->replyInThread(bo, hello, "Already?");
    // The edited text "Lovely!" is what the loop waits for before it takes a picture.
    room->edit(room->me, room->reply(room->me, hello, "Lovly"), "Lovely!");
    stage(htmlMessage(
        "<h2>Plan</h2><blockquote>Water <b>early</b>, <i>never</i> at <del>noon</del></blockquote>"
        "<ol><li>Dig<ul><li>deep</li></ul></li></ol><pre>water --bed 3</pre>Ask "
        "<a href='https://matrix.to/#/@bo:example.org'>Bo</a> for <code>key 7</code> and "
        "<span data-mx-spoiler>the surprise</span>"));
    stage(messageOf("m.emote", "waves"), bo);
    stage(messageOf("m.notice", "The pump is back"), bo);
    stage(messageOf("m.text", "😀🥕"), room->me);
    // Body and file name differ, so the body is a caption. The bytes are found under the body,
    // while the viewer is opened by clicking "a.png".
    stage(attachment("m.image", "Evening light", samplePicture({520, 200}, "#e8a05a"),
                     R"({"w": 520, "h": 200})")
              .set("filename", "a.png"));
    // A sticker is an event type of its own and carries no msgtype, so the helper's is taken out.
    room->send(kAnn, "m.sticker",
               attachment("", "Leaf", samplePicture({64, 48}, "#58b368")).remove("msgtype"));
    stage(attachment("m.image", "blink.gif", sampleGif(),
                     R"({"mimetype": "image/gif", "w": 3, "h": 1, "size": 900})"));
    // A picture stands in for the clip: load() gives the same bytes for the thumbnail as for the
    // file. The duration is in milliseconds and comes to 1:15.
    stage(attachment("m.video", "tour.mp4", samplePicture({320, 180}, "#4a7fb5"),
                     R"({"duration": 75000, "thumbnail_url": "mxc://a/b"})"),
          bo);
    stage(attachment("m.audio", "Blackbird.ogg", ""), bo);
    stage(attachment("m.file", "Seed list.pdf", "", R"({"size": 48200})"), room->me);
    stage(messageOf("m.location", "Gate").set("geo_uri", "geo:52.52,13.405"));
    stage(messageOf("m.text", "https://media.tenor.com/a.gif"));
    room->startPoll(bo, "Saturday?", {"Yes", "No"});
    room->send(bo, "m.room.encrypted", messageOf("m.bad.encrypted", "No key"));
    // Says a message and redacts it at once, which leaves the deleted one that the loop waits for.
    room->send(bo, "m.room.redaction", Json::object({{"redacts", room->say(bo, "Oops")}}));
    stage(messageOf("org.example.chess", ""), bo);
    room->say(bo, "Count me in");
    const matrix::EventId last = room->say(room->me, "See you there soon");
    room->edit(room->me, last, "See you there");
    room->addReceipt(bo, last);
    room->deliver();

    // Keeps the GIFs still, so the pictures do not depend on the moment they are taken.
    app.get(chatPrefsProvider).setAutoplayGifs(false);
    for (const Strings strings : kSupportedLocales) {
        app.get(localeControllerProvider).setLocale(strings);
        for (const bool narrow : {false, true}) {
            for (const QString& theme : QStringList{"navy", "daylight"}) {
                app.get(themeControllerProvider).setThemeId(theme);
                // High enough to have the whole conversation in view, so messages can be clicked
                // without scrolling.
                app->resize(narrow ? QSize(400, 2900) : QSize(1000, 2900));
                // For the language code "en", for example, this gives "-en-narrow-navy", which
                // keeps the file names apart.
                const QString suffix =
                    QString("-%1-%2-%3").arg(strings.languageCode(), narrow ? u"narrow" : u"wide", theme);
                // The rounded style comes last and stays set for all the pictures that follow in
                // this round.
                for (const BubbleStyle style : {BubbleStyle::compact, BubbleStyle::rounded}) {
                    app.get(chatPrefsProvider).setBubbleStyle(style);
                    app->waitFor("Lovely!");
                    app->waitFor(BubbleStrings().messageDeleted());
                    app->screenshot("messages-" + idOf(style) + suffix);
                }
                app->click("🌱", Qt::RightButton);
                // Shrunk after the click, because the message may lie outside a window only 800
                // high; the full height returns once the sheet is closed.
                app->resize(narrow ? QSize(400, 800) : QSize(1000, 800));
                app->waitFor(DetailStrings(strings).reacted("🌱", 1));
                app->screenshot("messages-reactions" + suffix);
                app->press(Qt::Key_Escape);
                app->waitUntilGone(DetailStrings(strings).reacted("🌱", 1));
                app->resize(narrow ? QSize(400, 2900) : QSize(1000, 2900));

                app->click("a.png");
                app->resize(narrow ? QSize(400, 800) : QSize(1000, 800));
                app->waitFor(CommonStrings().save());
                app->screenshot("messages-viewer" + suffix);
                app->press(Qt::Key_Escape);
                app->waitUntilGone(CommonStrings().save());
                app->resize(narrow ? QSize(400, 2900) : QSize(1000, 2900));
                app->click("tour.mp4");
                app->resize(narrow ? QSize(400, 800) : QSize(1000, 800));
                app->waitFor(CommonStrings().save());
                app->screenshot("messages-video" + suffix);
                app->press(Qt::Key_Escape);
                app->waitUntilGone(CommonStrings().save());

                app->click("See you there", Qt::RightButton);
                app->waitFor(ActionStrings(strings).reply());
                app->screenshot("messages-menu" + suffix);
                // Chosen from the menu that was just photographed, which is still open.
                app->click(ActionStrings(strings).details());
                app->waitFor(DetailStrings(strings).messageDetails());
                app->screenshot("messages-details" + suffix);
                app->press(Qt::Key_Escape);
                app->waitUntilGone(DetailStrings(strings).messageDetails());

                const ActionStrings actions(strings);
                // Opens a dialog from a message's menu, photographs it and closes it. The landmark
                // is a text of the dialog; waiting for it to go leaves the list free for the next
                // right click.
                const auto shoot = [&](const QString& message, const QString& action, const QString& landmark,
                                       const QString& name) {
                    app->click(message, Qt::RightButton);
                    app->waitFor(actions.viewSource());
                    app->click(action);
                    app->waitUntilGone(actions.viewSource());
                    app->waitFor(landmark);
                    app->screenshot("messages-" + name + suffix);
                    app->press(Qt::Key_Escape);
                    app->waitUntilGone(landmark);
                };
                shoot("See you there", actions.remove(), actions.deleteTitle(), "delete");
                shoot("Count me in", actions.report(), actions.reportTitle(), "report");
                shoot("See you there", actions.viewSource(), actions.messageSource(), "source");
                shoot("See you there", actions.selectText(), CommonStrings(strings).copy(), "select");
                shoot("See you there", actions.forward(), actions.forwardTo(), "forward");
                // Two messages are marked as edited, "Lovely!" and "See you there"; the lower mark
                // belongs to the latter.
                app->clickAt(lowest(BubbleStrings(strings).edited()));
                app->waitFor(DetailStrings(strings).editHistory());
                app->screenshot("messages-edits" + suffix);
                app->press(Qt::Key_Escape);
                app->waitUntilGone(DetailStrings(strings).editHistory());
            }
        }
    }
}

}  // namespace
}  // namespace ostrel::test
