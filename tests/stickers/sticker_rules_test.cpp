/*
 * Checks the rules for stickers and GIFs by feeding JSON or plain structs to functions and
 * comparing the packs, messages and pages that come out with literals. Account and room state come
 * from lambdas over parsed JSON, so no server or event loop takes part. Many expectations also fix
 * the order of the stickers, because codesOf joins shortcodes as they stand in the list. The tests
 * share no state.
 */
#include <gtest/gtest.h>

#include "core/media/gif_links.h"
#include "features/stickers/gifs/gif_pages.h"
#include "features/stickers/packs/bundled_stickers.h"
#include "features/stickers/packs/sticker_packs.h"
#include "features/stickers/packs/user_pack.h"
#include "features/stickers/sticker_sender.h"
#include "support/printers.h"

namespace ostrel::test {
namespace {

QString codesOf(const QList<Sticker>& stickers) {
    QStringList codes;
    for (const Sticker& sticker : stickers) codes.append(sticker.shortcode);
    return codes.join(u' ');
}

TEST(StickerPacks, ComeFromTheAccountThenFromListedRoomsThenFromTheRoom) {
    const Json account = Json::parse(R"({
        "im.ponies.user_emotes": {"images": {
            "mine": {"url": "mxc://x/1"}, "web": {"url": "https://x/2"}, "broken": 7,
            "emote": {"url": "mxc://x/3", "usage": ["emoticon"]}}},
        "m.image_pack.rooms": {"rooms": {"!here": {"none": {}}, "!other": {"b": {}}}},
        "im.ponies.emote_rooms": {"rooms": {"!other": {"a": {}}}}})");
    const Json rooms = Json::parse(R"({
        "!other": {"a": {"short": {":old:": "mxc://x/4"}},
                   "b": {"pack": {"display_name": "B", "usage": ["emoticon"]}, "emoticons": {
                       ":no:": {"url": "mxc://x/5"}, ":yes:": {"url": "mxc://x/3", "usage": ["sticker"]}}},
                   "c": {"images": {"unlisted": {"url": "mxc://x/6"}}}},
        "!here": {"": {"images": {"again": {"url": "mxc://x/1"}, "local": {"url": "mxc://x/7"}}}}})");
    const auto roomState = [&](const QString& room, const QString& type) {
        QMap<QString, Json> states;
        if (type != u"im.ponies.room_emotes") return states;
        for (const auto& [key, content] : rooms[room].members()) states.insert(key, content);
        return states;
    };
    const PackLookups lookups{[&](const QString& type) { return account[type]; },
                              [](const QString& id) { return id; }, roomState};
    QStringList packs;
    for (const StickerPack& pack : stickerPacksFrom(packSourcesFrom(lookups, "!here")))
        packs.append(pack.name + u'=' + codesOf(pack.stickers));
    // The account's pack has an empty name, and a room pack without a display name takes the
    // room's, which the lookup above makes equal to its id. Neither the listed but absent "none"
    // nor the unlisted "c" leaves a trace.
    EXPECT_EQ(packs.join(u','), "=mine,!other=old,B=yes,!here=local");
}

TEST(StickerPacks, AreSearchedByEveryWordAndRememberedNewestFirst) {
    const QList<StickerPack> packs{ostrelPack()};
    // Case, the order of the words and surplus spaces do not matter. A blank query finds nothing
    // rather than everything.
    EXPECT_EQ(codesOf(searchStickers(packs, " Eyes  heart")), "heart_eyes");
    EXPECT_EQ(codesOf(searchStickers(packs, "  ")), "");

    QStringList keys;
    for (const Sticker& sticker : packs[0].stickers.first(17)) keys = pushRecent(keys, sticker.key());
    // Counting stickers from 0, the 17 pushes leave 16 down to 1, as the oldest falls out. keys[2]
    // is then sticker 14, and pushing it again gives 14, 16, 15, 13. Without removal of the
    // earlier entry, 14 would come back in fourth place. The unknown key put in front below is
    // skipped when the keys are resolved.
    keys = pushRecent(keys, keys[2]);
    EXPECT_EQ(keys.size(), 16);
    EXPECT_EQ(codesOf(resolveRecents(packs, QStringList{"mxc://x/gone"} + keys.first(4))),
              "pleading thinking sleeping flushed");
}

TEST(StickerMessages, ReplyOnlyWhenAskedAndNeedAnAddress) {
    Sticker sticker = ostrelPack().stickers.first();
    // A bundled sticker starts without an address, and an event must not be built until one is
    // set.
    EXPECT_THROW(stickerEventContent(sticker, {}), Error);
    sticker.url = QUrl("mxc://x/joy");
    EXPECT_EQ(
        stickerEventContent(sticker, matrix::EventId(QString("$r"))),
        Json::parse(
            R"({"body": "😂", "url": "mxc://x/joy", "info": {"w": 512, "h": 512, "mimetype": "image/png"},
                              "m.relates_to": {"m.in_reply_to": {"event_id": "$r"}}})"));
    EXPECT_FALSE(stickerEventContent(sticker, {}).view()["m.relates_to"].exists());
}

TEST(StickerMessages, AGifLinkIsEscapedAndPlaysInlineOnlyAsItWasSent) {
    const GifItem gif{.provider = "giphy",
                      .title = " Tom & <Jerry> \"",
                      .previewUrl = QUrl("https://media1.giphy.com/p.webp"),
                      .url = QUrl("https://media1.giphy.com/a.webp"),
                      .gifUrl = QUrl("https://media1.giphy.com/a.gif?x=1&y=\""),
                      .width = 200,
                      .height = 100};
    const Json content = gifMessageContent(gif);
    const QString link = "https://media1.giphy.com/a.gif?x=1&y=%22";
    // The body carries gifUrl in preference to url, with the quote percent-encoded so that it
    // cannot end the href attribute.
    EXPECT_EQ(content.view()["body"].toString(), link);
    EXPECT_EQ(content.view()["formatted_body"].toString(),
              "<a href=\"https://media1.giphy.com/a.gif?x=1&amp;y=%22\">Tom &amp; &lt;Jerry&gt; \"</a>");
    // With neither gifUrl nor title, the link falls back to url and its text to "GIF".
    EXPECT_EQ(gifMessageContent(GifItem{.url = gif.url}).view()["formatted_body"].toString(),
              "<a href=\"https://media1.giphy.com/a.webp\">GIF</a>");
    EXPECT_EQ(gifInlineExtra(GifItem{.provider = "klipy", .url = gif.url})
                  .view()[kGifContentKey]["link"]
                  .toString(),
              gif.url.toString());

    const InlineGif played{gif.url, 200, 100};
    // What plays is url with the recorded size, even though the body names gifUrl. The body must
    // be one of the two addresses, give or take outer spaces; further text or a second link means
    // it is no longer the message as sent.
    EXPECT_EQ(inlineGifOf(content, link + " "), played);
    EXPECT_EQ(inlineGifOf(content, gif.url.toString()), played);
    EXPECT_EQ(inlineGifOf(content, link + " " + link), std::nullopt);
    EXPECT_EQ(inlineGifOf(content, "edited"), std::nullopt);
    Json odd = content;
    // A zero or fractional size is ignored, but the GIF still plays, with the default dimensions.
    odd.setAt({kGifContentKey, "w"}, 0);
    odd.setAt({kGifContentKey, "h"}, 1.5);
    EXPECT_EQ(inlineGifOf(odd, link), (InlineGif{gif.url}));
}

TEST(UserPack, ChangesKeepTheOrderAndTheStickersOfALegacyPack) {
    const Json legacy =
        Json::parse(R"({"pack": {"x": 1}, "short": {":a:": "mxc://x/a", ":ärger:": "mxc://x/b"}})");
    // An address that the pack already holds yields no new pack, whatever name is given.
    EXPECT_FALSE(userPackWithSticker(legacy, std::nullopt, "Again", QUrl("mxc://x/a")));
    const Json added = userPackWithSticker(legacy, std::nullopt, "?!", QUrl("mxc://x/c")).value();
    const auto codesIn = [](const Json& pack) {
        return codesOf(stickerPacksFrom({{.content = pack}}).at(0).stickers);
    };
    // "?!" leaves no usable character for a shortcode, so "sticker" stands in, and the addition
    // goes to the end.
    EXPECT_EQ(codesIn(added), "a ärger sticker");
    EXPECT_EQ(added["pack"]["x"].toInt(), 1);
    // "Ärger!" becomes "ärger", which is taken, hence the suffix "_2". The renamed sticker keeps
    // its first place.
    EXPECT_EQ(codesIn(userPackRenamed(legacy, "a", "Ärger!")), "ärger_2 ärger");
    EXPECT_EQ(codesIn(userPackWithout(legacy, "a")), "ärger");
}

TEST(GifPages, SkipWhatIsMalformedOrOnAForeignHost) {
    const GifPage giphy = parseGiphyPage(Json::parse(R"({
        "pagination": {"offset": 48, "count": "24", "total_count": 72}, "data": [3,
        {"images": {"downsized": {"url": "https://evil.example/a.gif", "width": 1, "height": 1}}},
        {"images": {"downsized": {"url": "https://evil.example/b.gif", "width": 1, "height": 1},
                    "fixed_height": {"url": "https://media1.giphy.com/b.gif", "width": "30", "height": "20"}}}]})"));
    ASSERT_EQ(giphy.items.size(), 1);
    // The host is checked per rendition: a foreign "downsized" makes the parser try
    // "fixed_height", and an item with no acceptable rendition is dropped.
    EXPECT_EQ(giphy.items[0].gifUrl.toString(), "https://media1.giphy.com/b.gif");
    EXPECT_EQ(giphy.items[0].width, 30);
    // 48 + 24 reaches the total of 72, so this is the last page. Numbers may arrive as strings,
    // like the count here.
    EXPECT_FALSE(giphy.hasMore);

    Json klipy = Json::parse(R"({"result": true, "data": {"has_next": true, "data": [{"file": {}},
        {"file": {"md": {"webp": {"url": "https://k.example/a.webp", "width": 2, "height": 1}}}}]}})");
    ASSERT_EQ(parseKlipyPage(klipy).items.size(), 1);
    EXPECT_EQ(parseKlipyPage(klipy).items[0].link().toString(), "https://k.example/a.webp");
    // The flag must be a JSON boolean; the string "true" makes the page empty.
    EXPECT_TRUE(parseKlipyPage(klipy.set("result", "true")).items.isEmpty());
}

}  // namespace
}  // namespace ostrel::test
