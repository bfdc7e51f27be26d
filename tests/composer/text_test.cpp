/*
 * Types into the composer of a running application and checks what reaches the partner, what stays
 * in the field and what is stored. Nearly every test starts with a conversation of its own and
 * reads sent messages in order, so an unwanted message shows up as the wrong content in the next
 * read. Drafts are followed through changes of room and account and through restarts. For typing
 * notifications a fake clock stands in for waiting, and fake ports supply dictation and
 * suggestions, so neither needs a real service.
 */
#include <gtest/gtest.h>

#include <QInputMethodEvent>

#include "composer/encrypted_chat.h"
#include "core/matrix/accounts.h"
#include "core/prefs/chat_prefs.h"
#include "core/router/locations.h"
#include "features/chat/base/chat_controller.h"
#include "features/chat/composer/composer_insert_controller.h"
#include "features/chat/composer/emoji/emoji_library.h"
#include "features/chat/composer/typing_notifier.h"
#include "platform/clipboard.h"
#include "platform/preference_store.h"
#include "support/await.h"
#include "support/fake_clock.h"
#include "support/printers.h"
#include "views/core.h"
#include "window/fake_ports.h"

namespace ostrel::test {
namespace {

using matrix::EventId;

// Shown while code mode is on, so the tests use it to tell the mode.
const QString kCodeHint = "Code — sent exactly as typed";
const QString kSendAsCode = "Send as code, exactly as typed (Ctrl+Shift+C)";

TEST(Composer, SendsTextMarkdownCodeAndMentions) {
    EncryptedChat t;
    t.app->type("  ");
    // Return on blanks alone sends nothing: the first event read below is already the text of two
    // lines, with the blanks at both ends trimmed.
    t.app->press(Qt::Key_Return);
    t.app->type("one");
    t.app->press(Qt::SHIFT | Qt::Key_Return);
    t.app->type("two ");
    t.app->press(Qt::Key_Return);
    // The whole content is compared, so plain text must come without a formatted body.
    EXPECT_EQ(t.nextContent(), Json::parse(R"({"msgtype": "m.text", "body": "one\ntwo"})"));
    EXPECT_EQ(t.fieldText(), "");

    t.app->type("**bold**");
    t.app->click("Send");
    EXPECT_EQ(t.nextContent()["formatted_body"].toString(), "<strong>bold</strong>");

    t.app->press(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
    t.app->waitFor(kCodeHint);
    // A non-breaking space, leading blanks and asterisks must survive in code mode. Only the line
    // ending changes, from \r\n to \n.
    t.app.get(clipboardProvider).setText(" *a*\u00a0< b\r\nc");
    t.app->press(Qt::CTRL | Qt::Key_V);
    t.app->press(Qt::Key_Return);
    const Json code = t.nextContent();
    EXPECT_EQ(code["body"].toString(), " *a*\u00a0< b\nc");
    EXPECT_EQ(code["formatted_body"].toString(), "<pre><code> *a*\u00a0&lt; b\nc</code></pre>");
    // Code mode ends with the message it was switched on for.
    EXPECT_FALSE(t.app->shows(kCodeHint));
    // Whatever else is held with them.
    t.app->press(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_C);
    t.app->waitFor(kCodeHint);
    t.app->press(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_C);
    t.app->waitUntilGone(kCodeHint);

    t.app->type("Hi @rob");
    t.app->click(t.partner.id);
    t.app->waitUntilGone(t.partner.id);
    // Choosing the suggestion puts a blank behind the link, so the exclamation mark follows that
    // blank in the body.
    t.app->type("!");
    t.app->press(Qt::Key_Return);
    const Json mention = t.nextContent();
    EXPECT_EQ(mention["body"].toString(), "Hi [Robin](https://matrix.to/#/" + t.partner.id + ") !");
    EXPECT_EQ(mention["m.mentions"]["user_ids"].toStringList(), QStringList{t.partner.id});

    // With both preferences off, Return breaks the line, Ctrl+Return sends, and the asterisks go
    // out as plain text without a formatted body.
    t.app.get(chatPrefsProvider).setEnterToSend(false);
    t.app.get(chatPrefsProvider).setMarkdownFormatting(false);
    t.app->type("*a*");
    t.app->press(Qt::Key_Return);
    t.app->type("b");
    t.app->press(Qt::CTRL | Qt::Key_Return);
    EXPECT_EQ(t.nextContent(), Json::parse(R"({"msgtype": "m.text", "body": "*a*\nb"})"));
}

TEST(Composer, RepliesAndEdits) {
    EncryptedChat t;
    const QString question = t.receive("Lunch?");
    t.chat().startReply(EventId(question));
    t.app->waitFor("Replying to Robin");
    t.app->type("a < b");
    t.app->click(kSendAsCode);
    t.app->press(Qt::Key_Return);
    const Json reply = t.nextEvent();
    EXPECT_EQ(reply["content"]["m.relates_to"]["m.in_reply_to"]["event_id"].toString(), question);
    EXPECT_FALSE(t.app->shows("Replying to Robin"));

    const EventId own(reply["event_id"].toString());
    // An edit needs the sent message in the timeline under the id the server gave it, which can
    // take a moment after sending.
    ASSERT_TRUE(eventually([&] { return t.chat().eventById(own) != nullptr; }));
    t.chat().startEdit(own);
    t.app->waitFor("Editing message");
    EXPECT_EQ(t.fieldText(), "a < b");
    // The text goes in at the end, so the cursor stood behind the loaded body. Code mode also came
    // back with the message: the new content below is a code element again, with the typed "<"
    // escaped.
    t.app->type(" < c");
    t.app->press(Qt::Key_Return);
    const Json edit = t.nextContent();
    EXPECT_EQ(edit["m.relates_to"]["rel_type"].toString(), "m.replace");
    EXPECT_EQ(edit["m.relates_to"]["event_id"].toString(), own.toString());
    EXPECT_EQ(edit["m.new_content"]["formatted_body"].toString(), "<code>a &lt; b &lt; c</code>");
    // Robin, whom the reply named, is not notified again, nor by the words of the edit.
    EXPECT_EQ(edit["m.mentions"].serialize(), "{}");

    t.chat().startEdit(own);
    t.app->click("Cancel");
    // Cancelling an edit removes the loaded text and the code mode that came with it.
    EXPECT_EQ(t.fieldText(), "");
    EXPECT_FALSE(t.app->shows(kCodeHint));

    t.app->type("kept");
    // A reply to an event that the timeline does not have is shown with a general label.
    // Cancelling a reply leaves the text alone, unlike cancelling an edit.
    t.chat().startReply(EventId("$unknown"));
    t.app->waitFor("Replying to a message");
    t.app->click("Cancel");
    EXPECT_EQ(t.fieldText(), "kept");

    // What was being written comes back once an edit has taken its place for a while.
    t.chat().startEdit(own);
    t.app->waitFor("Editing message");
    t.app->click("Cancel");
    EXPECT_EQ(t.fieldText(), "kept");
    t.chat().startEdit(own);
    t.app->waitFor("Editing message");
    t.app->type("!");
    t.app->press(Qt::Key_Return);
    EXPECT_TRUE(t.nextContent()["m.new_content"]["body"].toString().endsWith(u'!'));
    // Sending the edit restores the set-aside text just as cancelling it does.
    EXPECT_EQ(t.fieldText(), "kept");
}

TEST(Composer, KeepsTheLastWordsOfADraftOnLeavingAndOnQuitting) {
    EncryptedChat t;
    const QString other = t.app.user.createRoom(Json::object({{"name", "Elsewhere"}}));
    t.app.room(other);
    t.app->type("half a");
    // Nothing waits between typing and leaving, so a draft that is saved only after a pause would
    // lose its last words here.
    t.app.openRoom(other);
    // Polled because the field of the first room may still be showing for a moment.
    ASSERT_TRUE(eventually([&] { return t.fieldText().isEmpty(); }));
    t.open();
    ASSERT_TRUE(eventually([&] { return t.fieldText() == "half a"; }));

    t.app->type(" thought ");
    t.app.restart();
    t.open();
    // The blank at the end belongs to the draft and is kept. It is trimmed only when the message
    // is sent, as the next lines show.
    EXPECT_EQ(t.fieldText(), "half a thought ");

    t.app->press(Qt::Key_Return);
    EXPECT_EQ(t.nextContent()["body"].toString(), "half a thought");
    t.app.restart();
    t.open();
    // Sending also removes the stored draft, or the sent words would return after the restart.
    EXPECT_EQ(t.fieldText(), "");
}

TEST(Composer, KeepsEachAccountsDraftToItselfUntilItSignsOut) {
    EncryptedChat t;
    const RawUser bo = RawUser::create("bo");
    t.app.user.invite(t.room, bo.id);
    // Both accounts must be in the same room, so that a draft stored by room alone would show up
    // in the wrong account.
    bo.join(t.room);
    const QString first = t.app.client().name();
    t.app->type("only for Robin");
    t.app.addAccount(bo);
    t.open();
    ASSERT_TRUE(eventually([&] { return t.fieldText().isEmpty(); })) << qPrintable(t.fieldText());
    t.app->type("bo's words");

    AccountsController& accounts = t.app.get(accountsProvider);
    await(accounts.select(first));
    t.open();
    EXPECT_TRUE(eventually([&] { return t.fieldText() == "only for Robin"; }));
    // Signs out the first account, which leaves bo's as the current one.
    await(accounts.logout());
    t.open();
    EXPECT_TRUE(eventually([&] { return t.fieldText() == "bo's words"; }));
    const QStringList drafts = t.app.get(sharedPreferencesProvider).keys().filter(u"chat.draft.");
    // One key is left, named after bo's account and the room. The draft of the account that signed
    // out is gone from the preferences.
    EXPECT_EQ(drafts, QStringList{"chat.draft." + t.app.client().name() + "." + t.room});
}

TEST(Composer, TypesLikeANativeField) {
    EncryptedChat t;
    QQuickItem& editor = *t.app->window().activeFocusItem();
    t.app->type("ac");
    t.app->press(Qt::Key_Left);
    ASSERT_TRUE(t.app.get(composerInsertProvider).insert(matrix::RoomId(t.room), "😀"));
    // Selects the whole emoji although it takes two UTF-16 units. Selecting one unit would leave
    // half a character behind when the next insertion replaces the selection.
    t.app->press(Qt::SHIFT | Qt::Key_Left);
    t.app.get(composerInsertProvider).insert(matrix::RoomId(t.room), "😁");
    t.app->type("b");
    EXPECT_EQ(t.fieldText(), "a😁bc");
    // One undo takes back both the typed "b" and the replacement, which leads from "a😁bc" to
    // "a😀c".
    t.app->press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(t.fieldText(), "a😀c");

    t.app->press(Qt::CTRL | Qt::Key_A);
    t.app->press(Qt::Key_Delete);
    t.app->type("x");
    // Text that an input method is still composing, not yet part of the message.
    QInputMethodEvent composing("にほん", {});
    QCoreApplication::sendEvent(&editor, &composing);
    // During composition this key belongs to the input method and must not send. If it did, the
    // message read below would not be "x日本".
    t.app->press(Qt::Key_Return);
    QInputMethodEvent composed;
    composed.setCommitString("日本");
    QCoreApplication::sendEvent(&editor, &composed);
    t.app->press(Qt::Key_Return);
    EXPECT_EQ(t.nextContent()["body"].toString(), "x日本");

    // Replaces the whole text with the given number of lines and measures the item two levels
    // above the editor, which grows with it.
    const auto heightWith = [&](int lines) {
        t.app->press(Qt::CTRL | Qt::Key_A);
        t.app.get(clipboardProvider).setText(QStringList(lines, "line").join(u'\n'));
        t.app->press(Qt::CTRL | Qt::Key_V);
        t.app->centreOf("Send");
        return editor.parentItem()->parentItem()->height();
    };
    const qreal oneLine = heightWith(1);
    // The field grows with its text up to a limit: six lines take more than five times the height
    // of one, but thirty take less than seven times.
    EXPECT_GT(heightWith(6), 5 * oneLine);
    EXPECT_LT(heightWith(30), 7 * oneLine);
}

TEST(Composer, AnnouncesTypingOncePerBurst) {
    EncryptedChat t;
    const auto expectAnnounced = [&](const char* notifications) {
        const Json expected = Json::parse(notifications);
        const auto requests = [&] { return t.proxy.requests("PUT", "/typing/"); };
        // Waits for at least the expected number, then compares the whole list, so one request too
        // many also fails. Clearing it afterwards limits the next check to what happens from then
        // on.
        ASSERT_TRUE(eventually([&] { return requests().size() >= expected.view().size(); }));
        EXPECT_EQ(Json::arrayOf(requests() | std::views::transform(&ServedRequest::json)), expected);
        t.proxy.clearRequests();
    };
    t.app->type("ab");
    expectAnnounced(R"([{"typing": true, "timeout": 12000}])");
    t.app->press(Qt::Key_Return);
    expectAnnounced(R"([{"typing": false}])");

    FakeClock clock;
    // A second notifier beside the one on the screen. The field is not touched from here on, and
    // this one follows the fake clock.
    TypingNotifier typing(t.chat(), t.app.get(chatPrefsProvider), clock);
    // The pokes fall at 0, 4, 8, 12 and 16 seconds and the clock stops at 20. No gap reaches five
    // seconds, so this is one burst with one announcement.
    for (int i = 0; i < 5; ++i) {
        typing.poke();
        clock.advance(4s);
    }
    expectAnnounced(R"([{"typing": true, "timeout": 12000}])");
    // At 21 seconds the last poke is five seconds old, and the end of typing is announced.
    clock.advance(1s);
    expectAnnounced(R"([{"typing": false}])");

    t.app.get(chatPrefsProvider).setSendTypingNotifications(false);
    typing.poke();
    clock.advance(5s);
    // With the preference off, the poke must not announce typing; the one request expected says
    // that it has stopped.
    expectAnnounced(R"([{"typing": false}])");
}

TEST(EmojiSheet, InsertsWhatIsFoundOrBrowsedAndRemembersIt) {
    EncryptedChat t;
    const auto pick = [&](const std::function<void()>& choose) {
        t.app->click("Emoji");
        t.app->waitFor("Search emoji");
        choose();
        t.app->waitUntilGone("Search emoji");
    };
    t.app->type("()");
    // Puts the cursor between the brackets, so the final text shows that each emoji goes in at the
    // cursor and moves it on.
    t.app->press(Qt::Key_Left);
    pick([&] {
        t.app->waitFor("No recent emoji");
        t.app->type("qqq");
        t.app->waitFor("No matching emoji");
        // Without a match Return chooses nothing and the sheet stays open, as the next line still
        // fills its search field.
        t.app->press(Qt::Key_Return);
        // Finds the cheese by the German word for a piece of cheese, typed without umlauts.
        t.app->fill("Search emoji", "kaesestueck");
        t.app->waitFor("🧀");
        t.app->press(Qt::Key_Return);
    });
    pick([&] {
        t.app->type("thumbs up");
        // The right button offers the skin tones, and the chosen variant is what gets inserted and
        // remembered.
        t.app->click("👍", Qt::RightButton);
        t.app->click("👍🏽");
    });
    pick([&] {
        t.app->click("Food and drink");
        t.app->click("🍇");
    });
    pick([&] { t.app->click("🧀"); });
    t.app->type("!");
    EXPECT_EQ(t.fieldText(), "(🧀👍🏽🍇🧀!)");
    // The latest choice comes first. The cheese was picked first and last, and is listed once, at
    // the front.
    EXPECT_EQ(t.app.get(emojiLibraryProvider).recent(), (QStringList{"🧀", "🍇", "👍🏽"}));
    // A single letter begins a great many keywords, so the result is cut off at 120.
    EXPECT_EQ(searchEmojiIndex("a", await(t.app.get(emojiLibraryProvider).loadEmojiIndex())).size(), 120);
}

TEST(EmojiSheet, ServesReactionsAndThreads) {
    EncryptedChat t;
    const auto pickCheese = [&] {
        t.app->waitFor("Search emoji");
        t.app->type("cheese wedge");
        t.app->click("🧀");
        t.app->waitUntilGone("Search emoji");
    };
    const QString root = t.receive("Snacks?");
    t.app->click("Snacks?", Qt::RightButton);
    t.app->click("Add reaction");
    pickCheese();
    Json reactions;
    // The reaction is fetched at each poll and kept for the check below. It is looked up under its
    // own event type, not among the encrypted messages that nextEvent reads.
    ASSERT_TRUE(
        eventually([&] { return (reactions = t.partner.events(t.room, "m.reaction")).view().size() > 0; }));
    EXPECT_EQ(reactions.view().at(0)["content"]["m.relates_to"]["key"].toString(), "🧀");

    t.app.go(threadLocation(matrix::RoomId(t.room), EventId(root)));
    t.app->waitFor("Reply in thread");
    // The room's own field must be gone first, or the click on "Emoji" could reach that composer
    // instead of the thread's.
    t.app->waitUntilGone("Message");
    t.app->click("Emoji");
    pickCheese();
    t.app->click("Send");
    EXPECT_EQ(t.nextContent()["body"].toString(), "🧀");
}

struct FakeDictation final : ComposerDictation {
    bool isAvailable() const override { return true; }
    bool isIdle() const override { return idle; }
    View button() const override { return View(views::core::InlineSpinner); }
    // Flips between idle and listening and announces the change, which is all the composer needs
    // to update itself.
    void toggle() override {
        idle = !idle;
        emit changed();
    }

    bool idle = true;
};

struct FakeSuggestions final : ComposerSuggestions {
    bool isAvailable() const override { return true; }
    View chips() const override { return {}; }
    // Chooses its reply at once and has finished when it returns, so the test has no chips to wait
    // for.
    Detached suggest() override {
        emit chosen("Gladly");
        return {};
    }
};

struct Dictating final : FakePort<TranscriptionPort> {
    std::unique_ptr<ComposerDictation> makeDictation(ComposerAccess&) override {
        // A port that is not installed returns null, and the composer then has no dictation to
        // show.
        return isInstalled() ? std::make_unique<FakeDictation>() : nullptr;
    }
};

struct Suggesting final : FakePort<AiPort> {
    std::unique_ptr<ComposerSuggestions> makeSuggestions(ComposerAccess&) override {
        return isInstalled() ? std::make_unique<FakeSuggestions>() : nullptr;
    }
};

TEST(Composer, MovesWhatDoesNotFitIntoTheMenuAndTheAttachSheet) {
    // Hands the fakes over as the preparation of the application, so its composer is built with
    // both extras.
    EncryptedChat t([](ProviderScope& scope) {
        installFake<Dictating>(scope, transcriptionPortProvider);
        installFake<Suggesting>(scope, aiPortProvider);
    });
    const QString dictate = "Dictate (speech → text)";
    // Leaves the attach sheet open whatever the answer is. The caller has to close it or choose
    // from it before clicking anything behind it.
    const auto offersDictation = [&] {
        t.app->click("Attach");
        t.app->waitFor("Poll");
        return t.app->shows(dictate);
    };
    const auto closeSheet = [&] {
        t.app->press(Qt::Key_Escape);
        t.app->waitUntilGone("Poll");
    };
    t.app->type("x");
    t.app->waitFor(kSendAsCode);
    // In the wide window the extras fit into the bar, so there is neither a menu nor an entry for
    // dictation in the attach sheet.
    EXPECT_FALSE(t.app->shows("More actions"));
    EXPECT_FALSE(offersDictation());
    closeSheet();

    t.app->resize({380, 700});
    t.app->click("More actions");
    t.app->click("Suggest a reply");
    // The suggestion replaces the "x" that was in the field.
    EXPECT_EQ(t.fieldText(), "Gladly");

    ASSERT_TRUE(offersDictation());
    t.app->click(dictate);
    t.app->waitUntilGone("Poll");
    // The click started dictation. While it is not idle, the sheet no longer offers to start it.
    EXPECT_FALSE(offersDictation());
}

}  // namespace
}  // namespace ostrel::test
