/*
 * Takes pictures of the composer and its sheets for every supported language, at two widths and in
 * two themes. The test prepares one conversation with a reply, a scheduled message, a draft and an
 * image on the clipboard, and reuses it for all rounds. Each round must therefore leave the draft
 * and the room as it found them.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "composer/encrypted_chat.h"
#include "core/l10n/locale_controller.h"
#include "core/theme/theme_controller.h"
#include "features/chat/base/chat_controller.h"
#include "features/chat/composer/attach/attach_strings.h"
#include "features/chat/composer/composer_strings.h"
#include "features/chat/composer/emoji/emoji_strings.h"
#include "features/chat/scheduling/schedule_strings.h"
#include "features/chat/scheduling/scheduled_messages.h"
#include "support/sample_media.h"

namespace ostrel::test {
namespace {

void showEachSheet(EncryptedChat& t, const QString& suffix) {
    const auto save = [&](const QString& name, const QString& landmark) {
        // The landmark is looked up before the picture is taken; its position is not used.
        t.app->centreOf(landmark);
        t.app->screenshot("composer-" + name + suffix);
    };
    const auto close = [&](const QString& landmark) {
        t.app->press(Qt::Key_Escape);
        t.app->waitUntilGone(landmark);
        // The poll is opened from the attach sheet, so that sheet must be gone too before the next
        // step clicks into the room.
        t.app->waitUntilGone(AttachStrings().addToMessage());
    };
    // The draft ends in an at sign, so the partner's id is on screen as a suggestion for a
    // mention.
    save("bar", t.partner.id);
    // The field has the focus here, which the key needs.
    t.app->press(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
    save("code", t.partner.id);
    // Switches code mode off again, or the following pictures and rounds would show it.
    t.app->press(Qt::CTRL | Qt::SHIFT | Qt::Key_C);

    t.app->click(ComposerStrings().attach());
    save("attach", AttachStrings().poll());
    t.app->click(AttachStrings().poll());
    t.app->click(AttachStrings().addOption());
    save("poll", AttachStrings().newPoll());
    close(AttachStrings().newPoll());

    // Pastes the image that the test put on the clipboard, which opens the caption sheet.
    t.app->press(Qt::CTRL | Qt::Key_V);
    save("image", AttachStrings().addCaption());
    close(AttachStrings().addCaption());

    t.app->click(ComposerStrings().emoji());
    t.app->click(EmojiStrings().smileys());
    save("emoji", "😃");
    close(EmojiStrings().searchEmoji());

    t.app->click(ComposerStrings().send(), Qt::RightButton);
    save("later", ScheduleStrings().serverNote());
    close(ScheduleStrings().sendLater());

    // Found by the clock time of the scheduled message, because the words around it change with
    // the language.
    t.app->click(t.app->visibleNames().filter("08:00").first());
    save("scheduled", ScheduleStrings().scheduledMessages());
    close(ScheduleStrings().scheduledMessages());
    // Returns to the room and waits for the focus, which the key for code mode needs at the start
    // of the next round.
    t.open();
}

TEST(Composer, Screenshots) {
    EncryptedChat t;
    t.chat().startReply(matrix::EventId(t.receive("Shall we meet on Friday to plan the summer party?")));
    await(t.app.get(scheduledMessagesProvider)
              .schedule({.roomId = matrix::RoomId(t.room),
                         .body = "Happy birthday! 🎂",
                         .sendAt = QDateTime(QDate::currentDate().addDays(3), {8, 0})}));
    t.app->type("Friday suits me ❤️, and I will bring the list of last year. What do you think, @");
    QGuiApplication::clipboard()->setImage(QImage::fromData(samplePicture({900, 600}, Qt::darkCyan)));

    // Each language gives two widths times two themes, so four rounds of eight pictures, 32 in
    // all.
    for (const Strings strings : kSupportedLocales) {
        t.app.get(localeControllerProvider).setLocale(strings);
        for (const bool narrow : {false, true}) {
            for (const QString& theme : {QString("daylight"), QString("navy")}) {
                t.app.get(themeControllerProvider).setThemeId(theme);
                t.app->resize(narrow ? QSize(380, 720) : QSize(1280, 720));
                // With the language code "en", the narrow navy round adds "-en-narrow-dark" to
                // each name.
                showEachSheet(t, QString("-%1-%2-%3")
                                     .arg(strings.languageCode(), narrow ? u"narrow" : u"wide",
                                          theme == u"navy" ? u"dark" : u"light"));
            }
        }
    }
}

}  // namespace
}  // namespace ostrel::test
