/*
 * Checks how palettes, text contrast, font scale, reduced motion and the interface language follow
 * from stored preferences and the system. The first tests call the palette functions directly. The
 * later ones write through a controller or straight into the PreferenceStore and watch a running
 * app follow, so both ways of changing a setting are covered.
 */
#include "core/theme/theme.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/l10n/locale_controller.h"
#include "core/overlays/overlays.h"
#include "core/prefs/effects_prefs.h"
#include "core/theme/theme_controller.h"
#include "features/settings/language_sheet.h"
#include "platform/preference_store.h"
#include "platform/system_appearance.h"
#include "window/test_app.h"

namespace ostrel::test {
namespace {

TEST(Theme, ResolvesPaletteAccentAndSenderColours) {
    // Following the system replaces a theme only when it does not fit the brightness: obsidian
    // stays in the dark but becomes daylight in the light. Without followSystem the system's
    // brightness has no effect.
    const std::tuple<ThemeSettings, Brightness, QString> cases[] = {
        {{.themeId = "obsidian", .followSystem = true}, Brightness::light, "daylight"},
        {{.themeId = "obsidian", .followSystem = true}, Brightness::dark, "obsidian"},
        {{.themeId = "daylight", .followSystem = true}, Brightness::dark, "navy"},
        {{.themeId = "daylight"}, Brightness::dark, "daylight"}};
    for (const auto& [settings, system, id] : cases) EXPECT_EQ(settings.paletteFor(system).id, id);

    // The colour on the accent depends on the palette as well, so the same teal carries white in
    // one and a dark tone in the other.
    EXPECT_EQ(resolvePalette("daylight", "teal").onAccent, QColor(Qt::white));
    EXPECT_EQ(resolvePalette("navy", "teal").onAccent.rgb(), 0xFF042F2A);
    EXPECT_EQ(senderColorFor("").rgb(), 0xFF7DB3FF);
    EXPECT_EQ(senderColorFor("abc").rgb(), 0xFFFF9BB0);
}

TEST(Theme, TextInTheLightPaletteIsLegibleAndTheDarkOnesAreAsTheyAre) {
    const AppPalette& daylight = paletteById("daylight");
    // The sender colours, the status colours and the muted grey, each too pale on a light card by itself.
    for (const QRgb pale : {0x7DB3FFU, 0x6EE7C8U, 0xC4A7FFU, 0xFF9BB0U, 0xFFD166U, 0x8AE68AU, 0xFFB27AU,
                            0x7FDBFFU, 0x34D399U, 0xFBBF24U, 0xF87171U, 0x8A92A6U}) {
        const QColor shown = daylight.legible(QColor(pale));
        for (const QColor& surface :
             {daylight.surface1, daylight.surface2, daylight.background, daylight.otherBubble})
            EXPECT_GE(contrastRatio(shown, surface), kLegibleContrast) << Qt::hex << pale;
        // The upper bound catches a colour darkened too far. It is measured on the other bubble
        // alone, while the lower bound must hold on all four surfaces.
        EXPECT_LT(contrastRatio(shown, daylight.otherBubble), kLegibleContrast + 0.5)
            << "no darker than needed";
    }
    EXPECT_EQ(daylight.legible(daylight.text), daylight.text);
    // A dark palette gives the colour back unchanged.
    EXPECT_EQ(paletteById("navy").legible(QColor(0xF87171)), QColor(0xF87171));
    // With the usual formula, black on white is (1 + 0.05) / (0 + 0.05) = 21, the highest ratio
    // there is.
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21, 0.01);
}

TEST(Theme, TheQuieterTextsAreLegibleOnTheOwnBubbleOfEveryPaletteAndAccent) {
    for (const AppPalette& base : kPalettes) {
        for (const AccentOption& accent : kAccents) {
            // The own bubble is asked of the resolved palette, so each accent is tried with each
            // base.
            const AppPalette palette = resolvePalette(base.id, accent.id);
            for (const QColor& quiet : {palette.textSecondary, palette.textMuted}) {
                const QColor shown = palette.legibleOnOwnBubble(quiet);
                EXPECT_GE(contrastRatio(shown, palette.ownBubble()), kLegibleContrast)
                    << qPrintable(base.id) << " " << qPrintable(accent.id);
                // The upper bound applies only to colours that were changed, since one left alone
                // may have far more contrast.
                if (shown != quiet)
                    EXPECT_LT(contrastRatio(shown, palette.ownBubble()), kLegibleContrast + 0.5)
                        << "mixed no more than needed, so it stays quieter than the text";
            }
        }
    }
    const AppPalette daylight = resolvePalette("daylight", "blue");
    EXPECT_EQ(daylight.legibleOnOwnBubble(daylight.textSecondary), daylight.textSecondary)
        << "a colour that reads well stays as it is";
}

TEST(Theme, DamagedValuesGiveTheDefaultsAndAreNotRewritten) {
    TestApp app;
    app.start();
    PreferenceStore& store = app.get(sharedPreferencesProvider);
    ThemeController& controller = app.get(themeControllerProvider);
    // An unknown theme and an accent of the wrong type fall back to the defaults, while the scale
    // of 2.0 comes out as 1.35.
    store.setString("ostrel.theme.id", "neon");
    store.setInt("ostrel.theme.accent", 3);
    store.setDouble("ostrel.theme.fontScale", 2.0);
    EXPECT_EQ(controller.settings(), ThemeSettings{.fontScale = 1.35});

    // Neither an unknown theme nor a scale of 9 may overwrite what is stored, even though the
    // stored values are themselves out of range.
    controller.setThemeId("other");
    controller.setFontScale(9);
    EXPECT_EQ(store.getString("ostrel.theme.id"), "neon");
    EXPECT_EQ(store.getDouble("ostrel.theme.fontScale"), 2.0);
}

TEST(Theme, PaletteScaleAndMotionChangeWithoutARestart) {
    TestApp app;
    app.start();
    app.get(overlaysProvider).showFullWindow(View(ViewName{u"Tests/Gallery"})).detach();
    // Polls one pixel near the corner, because a new palette becomes visible only with a later
    // frame.
    const auto backgroundIs = [&](QRgb colour) {
        return eventually([&] { return app->window().grabWindow().pixel(2, 2) == colour; });
    };
    ThemeController& controller = app.get(themeControllerProvider);

    controller.setThemeId("obsidian");
    EXPECT_TRUE(backgroundIs(0xFF121316));
    // Set before following is switched on, so that obsidian gives way to the light palette at
    // once.
    app.get(systemAppearanceProvider).isDark().set(false);
    controller.setFollowSystem(true);
    EXPECT_TRUE(backgroundIs(0xFFF6F7FB));

    controller.setFontScale(1.35);
    // A base of 34 times 1.35 is 45.9. The theme keeps the fraction, whereas a font's pixel size
    // is a whole number.
    EXPECT_DOUBLE_EQ(app.get(themeProvider).displayLarge().size, 45.9);
    EXPECT_EQ(app->waitFor("Headline").property("font").value<QFont>().pixelSize(), 35);

    EXPECT_FALSE(app.get(themeProvider).reduceMotion());
    app.get(effectsPrefsProvider).setReduceMotion(true);
    EXPECT_TRUE(app.get(themeProvider).reduceMotion());
}

TEST(Language, FollowsTheChoiceOrElseTheSystem) {
    // Only the first system language counts, without its region: "de-AT" gives German, but "fr-FR"
    // gives English although "de" comes next. An empty list gives German, and the user's own
    // choice beats the system.
    EXPECT_EQ(resolveInterfaceLanguage({}, {"de-AT", "en"}), StringsDe);
    EXPECT_EQ(resolveInterfaceLanguage({}, {"fr-FR", "de"}), StringsEn);
    EXPECT_EQ(resolveInterfaceLanguage({}, {}), StringsDe);
    EXPECT_EQ(resolveInterfaceLanguage(StringsEn, {"de"}), StringsEn);
}

TEST(Language, SwitchesWhileOtherThreadsReadTheLocale) {
    constexpr int kSwitches = 20'000;
    const QTemporaryDir folder;
    const auto store = PreferenceStore::open(folder.filePath("preferences.json"));
    // Nothing calls the controller below: it follows the store, so each setString() switches the
    // program's default locale.
    const LocaleController controller(*store);
    {
        // As the engine's loader thread does for each file that it reads.
        const auto read = [](const std::stop_token& stop) {
            while (!stop.stop_requested()) EXPECT_NE(QLocale().territory(), QLocale::AnyTerritory);
        };
        // Leaving the block asks both threads to stop and joins them, so no read runs during the
        // last check or after the store is gone.
        const std::jthread first(read), second(read);
        // The last index is 19,999, an odd number, so the loop ends on English.
        for (int i = 0; i < kSwitches; ++i) store->setString("ostrel.locale", i % 2 ? "en" : "de");
    }
    EXPECT_EQ(QLocale().language(), QLocale::English);
}

TEST(Language, TheSheetSwitchesItLive) {
    TestApp app;
    app.start();
    PreferenceStore& store = app.get(sharedPreferencesProvider);
    app.get(overlaysProvider).showFullWindow(View(ViewName{u"Tests/Gallery"})).detach();
    // Waits until the row is gone as well as for the result, or the next call could click a row of
    // the sheet that is closing.
    const auto choose = [&](const QString& row) {
        auto closed = showLanguagePickerSheet(app.get(overlaysProvider), app.get(localeControllerProvider));
        app->click(row);
        await(std::move(closed));
        app->waitUntilGone(row);
    };
    choose("Deutsch");
    app->waitFor("Erneut versuchen");
    EXPECT_EQ(store.getString("ostrel.locale"), "de");
    choose("English");
    app->waitFor("Retry");

    // Written past the controller, and in a language without strings of its own: the text leaves
    // English and turns German.
    store.setString("ostrel.locale", "fr");  // as from another device
    app->waitFor("Erneut versuchen");
    // Choosing the system removes the stored key instead of writing a value for it.
    choose("System");
    EXPECT_FALSE(store.contains("ostrel.locale"));
}

}  // namespace
}  // namespace ostrel::test
