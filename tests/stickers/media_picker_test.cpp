/*
 * Tests the sticker and GIF tabs of the picker, and the settings that go with them, by sending
 * from an encrypted chat and reading the event its peer receives. The user's own sticker pack is
 * edited through the app and then checked in the stored pack. For GIFs, the fixture replaces the
 * HTTP client and the endpoints, so requests meant for the services end at a local scripted
 * server. Tests can therefore look at each query and stage failures. Screenshots are taken along
 * the way and in a run over languages, widths and themes.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "composer/encrypted_chat.h"
#include "core/l10n/locale_controller.h"
#include "core/media/gif_links.h"
#include "core/overlays/overlays.h"
#include "core/router/locations.h"
#include "core/theme/theme_controller.h"
#include "features/chat/base/chat_controller.h"
#include "features/stickers/gifs/gif_search.h"
#include "features/stickers/packs/bundled_stickers.h"
#include "features/stickers/packs/user_pack.h"
#include "features/stickers/sticker_strings.h"
#include "matrix/media/media.h"
#include "support/await.h"
#include "support/printers.h"
#include "support/sample_media.h"

namespace ostrel::test {
namespace {

// The tabs are inside the picker, so that is opened first. After a pick, wait until "GIFs" is gone
// before calling this again, or the clicks may hit the picker that is still closing.
void openTab(EncryptedChat& t, const QString& tab) {
    t.app->click("Emoji");
    t.app->click(tab);
}

TEST(Stickers, ABuiltInOneIsUploadedOnceAndReachesThePeer) {
    EncryptedChat t;
    const QString question = t.receive("Hot?");
    // The sticker has to carry this reply in its relation, and sending it has to clear the reply
    // from the chat.
    t.chat().startReply(matrix::EventId(question));
    openTab(t, "Stickers");
    t.app->waitFor("😂");
    t.app->screenshot("stickers-picker");
    // Typed without clicking a field first, so the keys have to reach the search by themselves.
    t.app->type("qqq");
    t.app->waitFor("No stickers found");
    // "feuer" is German for fire: the search finds a sticker by words of another language than the
    // one on screen.
    t.app->fill("Search stickers", "feuer");
    t.app->click("🔥");

    const Json event = t.nextEvent();
    const JsonView content = event["content"];
    EXPECT_EQ(event["type"].toString(), "m.sticker");
    EXPECT_EQ(content["body"].toString(), "🔥");
    EXPECT_EQ(content["m.relates_to"]["m.in_reply_to"]["event_id"].toString(), question);
    EXPECT_TRUE(t.chat().replyToEventId().isEmpty());
    // The picture downloads from a plain URL and needs no decryption, although the event went
    // through an encrypted chat. That lets later sends use the same upload.
    const QByteArray png = await(t.app.client().media().download(QUrl(content["url"].toString())));
    EXPECT_EQ(content["info"]["size"].toInt(), png.size());
    EXPECT_EQ(QImage::fromData(png, "PNG").size(), QSize(512, 512));

    t.app->waitUntilGone("GIFs");
    openTab(t, "Stickers");
    t.app->waitFor("Recently used");
    t.app->click("🔥");
    // The second send comes from the recently used ones and must repeat the first URL, which
    // leaves the upload count at 1.
    EXPECT_EQ(t.nextContent()["url"].toString(), content["url"].toString());
    EXPECT_EQ(t.proxy.count("POST", "/media/.*upload"), 1);
    // The steps above render a single sticker. This goes through the whole pack, where a sticker
    // that can't be rendered would throw.
    for (const Sticker& sticker : ostrelPack().stickers)
        EXPECT_NO_THROW(await(renderBundledSticker(sticker, 8)));
}

TEST(Stickers, TheOwnPackIsAddedToRenamedAndEmptied) {
    ScriptedServer proxy({.upstream = sharedHomeserver()});
    SignedInApp app({.via = proxy.url()});
    app.start();
    // Builds just as much of an event as the pack needs here: a name and the URL of an uploaded
    // picture. The name also yields the shortcode, so "Cat" becomes ":cat:".
    const auto picture = [&](const QString& name) {
        auto event = std::make_shared<matrix::Event>();
        event->content = Json::object(
            {{"body", name}, {"url", app.user.upload(samplePicture({64, 64}, Qt::red), "image/png")}});
        return event;
    };
    const auto cat = picture("Cat");
    const auto dog = picture("Dog");
    UserPackEditor& editor = app.get(userPackEditorProvider);
    // Not awaited before the next one starts, so the two additions overlap. Both have to be in the
    // pack afterwards; if each wrote back its own reading of the pack, one would be lost.
    const auto first = editor.addEventToUserPack(app.client(), cat);
    EXPECT_EQ(await(editor.addEventToUserPack(app.client(), dog)), AddStickerResult::added);
    EXPECT_EQ(await(editor.addEventToUserPack(app.client(), cat)), AddStickerResult::alreadyThere);

    app.go(settingsLocation("chat"));
    app->click("Rename or remove the stickers you added");
    app->waitFor(":cat:");
    app->waitFor(":dog:");
    app->screenshot("stickers-own");
    // The first "Remove" is the button in the list, the second the one that confirms. Waiting for
    // the question in between keeps the second click from hitting the list again, and waiting for
    // it to go lets the next call start from the list.
    const auto remove = [&] {
        app->click("Remove");
        app->waitFor("Remove this sticker?");
        app->click("Remove");
        app->waitUntilGone("Remove this sticker?");
    };
    const auto stored = [&] { return await(fetchUserPack(app.client())); };
    remove();
    ASSERT_TRUE(eventually([&] { return userPackContent(app.client())["images"].size() == 1; }));

    app->click("Rename");
    app->waitFor("Rename sticker");
    // Selects the old name, so that typing replaces it instead of adding to it.
    app->press(Qt::CTRL | Qt::Key_A);
    app->type("My pet");
    app->click("Save");
    // The key in the pack is made from the new name, "My pet" giving "my_pet", while the body
    // keeps the name as typed.
    ASSERT_TRUE(eventually([&] { return userPackContent(app.client())["images"]["my_pet"].exists(); }));
    EXPECT_EQ(stored()["images"]["my_pet"]["body"].toString(), "My pet");
    app->waitUntilGone("Rename sticker");

    // Refuses one write. The sticker must still be listed after the error, and the next removal
    // succeeds because the rule is used up.
    proxy.once("PUT", "user_emotes", script::matrixError(403, "M_FORBIDDEN"));
    remove();
    ASSERT_TRUE(eventually([&] { return app.get(overlaysProvider).snack().isError; }));
    app->waitFor(":my_pet:");
    remove();
    app->waitFor("No stickers of your own yet");
}

TEST(Stickers, Screenshots) {
    EncryptedChat t;
    // With GIFs already turned on, their tab shows the notice about the service instead of asking
    // for consent.
    t.app.get(gifPrefsProvider).setEnabled(true);
    for (const Strings strings : kSupportedLocales) {
        // The labels to click change with the language, so they are looked up for each locale
        // instead of being written out.
        const StickerStrings texts(strings);
        t.app.get(localeControllerProvider).setLocale(strings);
        for (const bool narrow : {false, true}) {
            for (const QString& theme : {QString("daylight"), QString("navy")}) {
                // Gives for example "-en-narrow-dark" for English, the small window and the navy
                // theme.
                const QString suffix = QString("-%1-%2-%3")
                                           .arg(strings.languageCode(), narrow ? u"narrow" : u"wide",
                                                theme == u"navy" ? u"dark" : u"light");
                const auto save = [&](const QString& name, const QString& landmark) {
                    t.app->centreOf(landmark);
                    t.app->screenshot("stickers-" + name + suffix);
                };
                t.app.get(themeControllerProvider).setThemeId(theme);
                t.app->resize(narrow ? QSize(380, 720) : QSize(1280, 720));
                t.app.openRoom(t.room);
                openTab(t, texts.stickersTab());
                save("tab", "😂");
                t.app->click(texts.gifsTab());
                save("no-service", texts.serviceNotSetUp("Tenor"));
                t.app->press(Qt::Key_Escape);
                t.app->waitUntilGone(texts.gifsTab());

                t.app.go(settingsLocation("chat"));
                t.app->click(texts.gifFilter());
                save("filter", texts.filterHigh());
                t.app->click(texts.filterHigh());
                // The low choice is visible while the menu is open, so its absence tells that the
                // menu has closed. From the second pass on the filter is already high, and the
                // click picks the current choice again.
                t.app->waitUntilGone(texts.filterLow());
                EXPECT_EQ(t.app.get(gifPrefsProvider).prefs().filter, GifContentFilter::high);
                t.app->click(texts.myStickersSummary());
                save("none", texts.noOwnStickers());
            }
        }
    }
}

/// Takes every request, whatever its host, to one server.
class DivertedHttp final : public HttpClient {
public:
    DivertedHttp(Clock& clock, QUrl server) : _network(clock), _server(std::move(server)) {}

    // Swaps scheme, host and port but keeps path and query. The services can then be told apart by
    // path alone: "/v2/" for Tenor, "/v1/gifs" for GIPHY and "/api/v1/" for KLIPY.
    Task<HttpResponse> send(HttpRequest request) override {
        request.url.setScheme(_server.scheme());
        request.url.setAuthority(_server.authority());
        return _network.send(std::move(request));
    }

private:
    NetworkHttpClient _network;
    QUrl _server;
};

// Makes one page of results in Tenor's form. With "top" and 2 the titles are "top0 <&>" and "top1
// <&>", whose ending shows whether special characters survive display and get escaped in HTML. An
// empty next marks the last page.
Json tenorPage(const QString& name, int count, const QString& next) {
    Json results = Json::array();
    for (int i = 0; i < count; ++i) {
        const QString title = name + QString::number(i);
        Json result = Json::object({{"content_description", title + " <&>"}});
        const QString url = "https://media.tenor.com/" + title + ".gif";
        results.append(result.setAt({"media_formats", "gif"},
                                    Json::object({{"url", url}, {"dims", Json::array({30, 20})}})));
    }
    return Json::object({{"results", results}, {"next", next}});
}

class Gifs : public testing::Test {
protected:
    Gifs() {
        services.on("GET", R"(\.gif$)", script::answer({.body = gif}));
        services.on("GET", "/v2/featured", script::json(tenorPage("top", 2, "")));
    }

    void prepare(ProviderScope& scope) {
        scope.override(gifHttpClientProvider,
                       std::make_shared<DivertedHttp>(scope.get(clockProvider), services.url()));
        // KLIPY gets an address but no key here; the test that searches it supplies the key
        // through the well-known file.
        scope.override(gifEndpointsProvider, std::make_shared<GifEndpoints>(GifEndpoints{
                                                 "https://tenor.test", "t-key", "https://giphy.test", "g-key",
                                                 "https://klipy.test"}));
    }

    const QByteArray gif = sampleGif();
    // Has to stay above t, whose setup hook reads the address of this server.
    ScriptedServer services;
    EncryptedChat t{[this](ProviderScope& scope) { prepare(scope); }};
};

TEST_F(Gifs, NoServiceIsAskedBeforeConsentAndEachIsSearchedAfterIt) {
    // The blanks around the key have to be trimmed, as it later becomes a part of the request
    // path.
    services.on("GET", "well-known/ostrel/gif",
                script::json(Json::object({{"provider", "klipy"}, {"key", " k-key "}})));
    openTab(t, "GIFs");
    t.app->waitFor("Search GIFs online?");
    ASSERT_TRUE(eventually([&] { return services.count("GET", "well-known") == 1; }));
    // The well-known lookup is the single request so far, so no GIF service has been asked before
    // consent.
    EXPECT_EQ(services.requests().size(), 1);

    // Comes before the fixture's lasting answer and is used up by one request: the first load
    // fails, and the retry gets the two "top" results.
    services.once("GET", "/v2/featured", script::answer({.status = 500}));
    t.app->click("Turn on");
    t.app->click("GIFs could not be loaded – tap to retry");
    t.app->waitFor("top1 <&>");

    services.on("GET", "/v2/search", [](Exchange& exchange) {
        // A request without a position gets 24 results and the cursor "p2". Scrolling then has to
        // ask again with that cursor, which brings the last page with one more.
        const bool isFirst = exchange.request.query("pos").isEmpty();
        exchange.answer(Answer::json(isFirst ? tenorPage("cat", 24, "p2") : tenorPage("more", 1, "")));
    });
    t.app->fill("Search Tenor", "cats");
    t.app->waitFor("cat0 <&>");
    t.app->screenshot("stickers-gifs");
    EXPECT_EQ(services.requests("GET", "/v2/search").last().query("pos"), "");
    t.app->scroll(t.app->centreOf("cat0 <&>"), -20);
    ASSERT_TRUE(
        eventually([&] { return services.requests("GET", "/v2/search").last().query("pos") == u"p2"; }));
    const ServedRequest tenor = services.requests("GET", "/v2/search").last();
    EXPECT_EQ(tenor.query("q"), "cats");
    EXPECT_EQ(tenor.query("key"), "t-key");
    // The same untouched filter setting is "medium" for Tenor and "pg" for GIPHY below.
    EXPECT_EQ(tenor.query("contentfilter"), "medium");

    services.on("GET", "/v1/gifs/search", script::json(Json::object()));
    t.app->click("GIPHY");
    // A reply without results counts as nothing found, not as a failure. The search text carries
    // over when the service changes.
    t.app->waitFor("No GIFs found");
    const ServedRequest giphy = services.requests("GET", "/v1/gifs/search").at(0);
    EXPECT_EQ(giphy.query("q"), "cats");
    EXPECT_EQ(giphy.query("rating"), "pg");

    t.app->click("KLIPY");
    t.app->waitFor("GIFs could not be loaded – tap to retry");
    // No answer is set up for KLIPY's search, so loading fails and the request itself is what gets
    // checked.
    EXPECT_EQ(services.requests("GET", "/api/v1/k-key/gifs/search").at(0).query("customer_id").size(), 32);
}

TEST_F(Gifs, ReachThePeerAsAPictureOrElseAsALink) {
    t.app.get(gifPrefsProvider).setEnabled(true);
    openTab(t, "GIFs");
    t.app->click("top0 <&>");
    const Json picture = t.nextContent();
    EXPECT_EQ(picture["msgtype"].toString(), "m.image");
    EXPECT_EQ(picture[kGifContentKey]["link"].toString(), "https://media.tenor.com/top0.gif");
    // The bytes the peer gets are those the service delivered, so the GIF was not converted on the
    // way.
    EXPECT_EQ(t.fileOf(picture), gif);

    t.app->waitUntilGone("GIFs");
    // This refusal is set on the chat's own proxy, not on the GIF services. The GIF still loads,
    // but it can't be uploaded, which leaves the link as the way to send it.
    t.proxy.on("POST", "/media/.*upload", script::matrixError(403, "M_FORBIDDEN"));
    openTab(t, "GIFs");
    t.app->click("top1 <&>");
    const Json link = t.nextContent();
    EXPECT_EQ(link["body"].toString(), "https://media.tenor.com/top1.gif");
    EXPECT_EQ(link["formatted_body"].toString(),
              R"(<a href="https://media.tenor.com/top1.gif">top1 &lt;&amp;&gt;</a>)");
    // The link message carries the GIF's details as well; 30 is the width from the dims in
    // tenorPage.
    EXPECT_EQ(link[kGifContentKey]["w"].toInt(), 30);
}

}  // namespace
}  // namespace ostrel::test
