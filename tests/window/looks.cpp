/*
 * Builds the combinations of language, width and palette, names them for picture files, and puts
 * one on a running application through its controllers and window size.
 */
#include "window/looks.h"

#include "core/l10n/locale_controller.h"
#include "core/theme/theme_controller.h"
#include "window/test_app.h"

namespace ostrel::test {

QString Look::suffix() const {
    return u'-' + strings.languageCode() + (narrow ? u"-narrow"_qs : u"-wide"_qs) +
           (dark ? u"-dark"_qs : u"-light"_qs);
}

QList<Look> allLooks() {
    QList<Look> looks;
    for (const Strings strings : kSupportedLocales) {
        for (const bool narrow : {false, true}) {
            // The palette changes fastest: each language gives wide-light, wide-dark,
            // narrow-light, narrow-dark.
            for (const bool dark : {false, true}) looks.append({strings, narrow, dark});
        }
    }
    return looks;
}

void wear(TestApp& app, const Look& look) {
    app.get(localeControllerProvider).setLocale(look.strings);
    app.get(themeControllerProvider).setThemeId(look.dark ? QString("navy") : QString("daylight"));
    app->resize(look.narrow ? QSize(380, 720) : QSize(1280, 720));
}

}  // namespace ostrel::test
