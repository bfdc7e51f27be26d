#include <gmock/gmock.h>

#include "core/l10n/locale_controller.h"
#include "core/onboarding/onboarding_state.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/theme/theme_controller.h"
#include "features/onboarding/onboarding_strings.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

struct FirstRun : testing::Test {
    FirstRun() {
        app.start();
        app.get(needsOnboardingProvider).markNeeded();
    }

    QString location() { return app.get(routerProvider).location(); }

    /// The visible texts of the window.
    QList<const QQuickItem*> shownTexts() {
        QList<QQuickItem*> items{app->window().contentItem()};
        for (qsizetype i = 0; i < items.size(); ++i) items += items[i]->childItems();
        QList<const QQuickItem*> texts;
        for (const QQuickItem* item : items) {
            if (item->inherits("QQuickText") && item->isVisible()) texts.append(item);
        }
        return texts;
    }

    /// The scrolling column of the step that shows `text`.
    const QQuickItem* scrollerOf(const QString& text) {
        const QList<const QQuickItem*> shown = shownTexts();
        const auto found = std::ranges::find(
            shown, text, [](const QQuickItem* item) { return item->property("text").toString(); });
        const QQuickItem* scroller = found == shown.end() ? nullptr : *found;
        while (scroller && !scroller->inherits("QQuickFlickable")) scroller = scroller->parentItem();
        return scroller;
    }

    /// How far the step that shows `text` scrolls beyond the lowest thing that it draws.
    qreal blankBelowTheStepOf(const QString& text) {
        const QQuickItem* scroller = scrollerOf(text);
        if (!scroller) return 0;
        const auto* content = scroller->property("contentItem").value<QQuickItem*>();
        QList<const QQuickItem*> items{content};
        for (qsizetype i = 0; i < items.size(); ++i) {
            for (const QQuickItem* child : items[i]->childItems()) items.append(child);
        }
        qreal lowest = 0;
        for (const QQuickItem* item : items) {
            const bool draws = item->inherits("QQuickText") || item->inherits("QQuickRectangle") ||
                               item->inherits("QQuickImage");
            if (draws && item->isVisible() && item->height() > 0)
                lowest = std::max(lowest, item->mapRectToItem(content, item->boundingRect()).bottom());
        }
        return scroller->property("contentHeight").toReal() - std::max(lowest, scroller->height());
    }

    static constexpr qreal kStepMargin = 24;
    SignedInApp app;
};

TEST_F(FirstRun, LeadsANewUserThroughItsStepsAcrossARestart) {
    app.get(routerProvider).go(kSettingsLocation);
    EXPECT_EQ(location(), kOnboardingLocation);
    app->click("Get started");
    app->waitFor("Bring your chats along");
    app->press(Qt::Key_Back);
    app->click("Get started");
    app->click("Later");
    app->waitFor("What Ostrel asks for");
    app->click("Continue");
    app.restart();
    app->waitFor("Want reply suggestions?");
    app->click("Continue");
    app->waitFor("Make it yours");
    app->click("Continue");

    app->click("Open Security settings");
    EXPECT_EQ(location(), settingsLocation("security"));
    app->press(Qt::ALT | Qt::Key_Left);
    app->click("Continue");
    app->waitFor("Still pulling in your chats — they'll land any second.");
    app.user.createRoom();
    app->waitFor("1 chat is ready.");
    app->click("Go to chats");
    app.restart();
    EXPECT_EQ(location(), kRoomsLocation);
}

TEST_F(FirstRun, FitsTheDefaultWindowInEitherLanguage) {
    using enum OnboardingStep;
    ASSERT_EQ(app->window().size(), QSize(1280, 720));
    for (const Strings strings : {StringsEn, StringsDe}) {
        app.get(localeControllerProvider).setLocale(strings);
        const OnboardingStrings texts(strings);
        app.get(onboardingStepProvider).goTo(permissions);
        app->waitFor(texts.permissionsHeading());
        const QQuickItem& next = app->waitFor(texts.next());
        EXPECT_LE(next.mapRectToScene(next.boundingRect()).bottom(), app->window().height());

        app.get(onboardingStepProvider).goTo(layout);
        app->waitFor(texts.layoutHeading());
        const QList<const QQuickItem*> shown = shownTexts();
        const auto name = std::ranges::find_if(shown, [](const QQuickItem* item) {
            return item->property("text").toString() == u"Midnight OLED";
        });
        ASSERT_NE(name, shown.end());
        EXPECT_FALSE((*name)->property("truncated").toBool());
    }
}

TEST_F(FirstRun, ShowsEveryThemesNameWholeWhicheverIsChosen) {
    app.get(onboardingStepProvider).goTo(OnboardingStep::layout);
    app->waitFor("Make it yours");
    const auto shownNames = [&] {
        QStringList names;
        for (const QQuickItem* item : shownTexts()) {
            const QString text = item->property("text").toString();
            const bool isName = std::ranges::any_of(kPalettes, [&](const auto& p) { return p.name == text; });
            if (isName && !item->property("truncated").toBool()) names.append(text);
        }
        return names;
    };
    for (const QSize size : {QSize(1280, 720), QSize(380, 720)}) {
        app->resize(size);
        for (const AppPalette& palette : kPalettes) {
            app.get(themeControllerProvider).setThemeId(palette.id);
            EXPECT_TRUE(eventually([&] { return shownNames().size() == std::ssize(kPalettes); }))
                << palette.id.toStdString() << " chosen at " << size.width()
                << " wide: " << shownNames().join(", ").toStdString();
        }
    }
}

TEST_F(FirstRun, TheMainButtonStaysInPlaceAndNoStepScrollsFurtherThanItsContent) {
    using enum OnboardingStep;
    for (const Strings strings : {StringsEn, StringsDe}) {
        app.get(localeControllerProvider).setLocale(strings);
        const OnboardingStrings texts(strings);
        const std::vector<std::tuple<OnboardingStep, QString, QString>> steps = {
            {welcome, texts.welcomePromise(), texts.getStarted()},
            {whatsapp, texts.bridgesHeading(), texts.later()},
            {permissions, texts.permissionsHeading(), texts.next()},
            {ai, texts.aiHeading(), texts.next()},
            {layout, texts.layoutHeading(), texts.next()},
            {security, texts.securityHeading(), texts.next()},
            {done, texts.doneHeading(), texts.goToChats()}};
        std::optional<QRectF> place;
        for (const auto& [step, text, label] : steps) {
            app.get(onboardingStepProvider).goTo(step);
            QQuickItem& button = app->waitFor(label);
            const QRectF shown = button.mapRectToScene(button.boundingRect());
            EXPECT_EQ(shown, place.value_or(shown)) << idOf(step).toStdString();
            place = shown;
            // What scrolls is content: below the lowest thing that a step draws lies no more than its margin.
            app->waitFor(text);
            EXPECT_TRUE(eventually([&] { return blankBelowTheStepOf(text) <= kStepMargin; }))
                << idOf(step).toStdString() << ": " << blankBelowTheStepOf(text);
        }
    }
}

TEST_F(FirstRun, CanBeSkipped) {
    app->click("Skip");
    EXPECT_EQ(location(), kRoomsLocation);
}

TEST_F(FirstRun, Screenshots) {
    const auto showSteps = [&](const QString& look) {
        using enum OnboardingStep;
        for (const OnboardingStep step : {welcome, whatsapp, permissions, ai, layout, security, done}) {
            app.get(onboardingStepProvider).goTo(step);
            app->screenshot("first-run-" + idOf(step) + look);
        }
        app->waitFor(OnboardingStrings().goToChats());
    };
    showSteps("-en-dark-wide");
    app.get(localeControllerProvider).setLocale(StringsDe);
    showSteps("-de-dark-wide");
    app.get(themeControllerProvider).setThemeId("daylight");
    app->resize({380, 720});
    showSteps("-de-light-narrow");
}

}  // namespace
}  // namespace ostrel::test
