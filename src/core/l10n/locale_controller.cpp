#include "core/l10n/locale_controller.h"

#include "core/view/qml_scope.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

constexpr char kLocaleKey[] = "ostrel.locale";

/// Qt shares the default locale among threads, and `QLocale()` takes its copy without a lock: the engine's
/// loader thread does so for every file that it reads. Replacing the default drops Qt's reference to the old
/// one, which would free it under such a copy. So every locale that has been the default stays here, and the
/// default is always one of them.
void installDefaultLocale(const QLocale& locale) {
    if (QLocale() == locale) return;
    static QList<QLocale> defaults{QLocale()};
    auto held = std::ranges::find(defaults, locale);
    if (held == defaults.end()) held = defaults.insert(defaults.end(), locale);
    QLocale::setDefault(*held);
}

std::optional<Strings> storedChoice(const PreferenceStore& preferences) {
    const auto code = preferences.getString(kLocaleKey);
    if (!code) return std::nullopt;
    const auto* known = std::ranges::find(kSupportedLocales, *code, &Strings::languageCode);
    return known == std::end(kSupportedLocales) ? kSupportedLocales[0] : *known;
}

}  // namespace

const Provider<LocaleController> localeControllerProvider([](ProviderScope& scope) {
    return std::make_unique<LocaleController>(scope.get(sharedPreferencesProvider));
});

Strings resolveSupportedLocale(const QString& localeName) {
    return QLocale(localeName).language() == QLocale::German ? StringsDe : StringsEn;
}

Strings resolveInterfaceLanguage(std::optional<Strings> choice, const QStringList& systemLanguages) {
    if (choice) return *choice;
    return systemLanguages.isEmpty() ? kSupportedLocales[0] : resolveSupportedLocale(systemLanguages.first());
}

Strings stringsWithoutView(const PreferenceStore& preferences) {
    if (const auto code = preferences.getString(kLocaleKey)) return *code == "de" ? StringsDe : StringsEn;
    return resolveSupportedLocale(QLocale::system().uiLanguages().value(0));
}

LocaleController::LocaleController(PreferenceStore& preferences) : _preferences(preferences) {
    preferences.watch(kLocaleKey, this, [this] { readChoice(); });
    readChoice();
}

LocaleController* LocaleController::create(QQmlEngine* engine, QJSEngine*) {
    return singletonFrom(*engine, localeControllerProvider);
}

void LocaleController::setLocale(std::optional<Strings> choice) {
    if (choice == _choice) return;
    if (choice) {
        _preferences.setString(kLocaleKey, choice->languageCode());
    } else {
        _preferences.remove(kLocaleKey);
    }
}

QString LocaleController::labelOf(std::optional<Strings> choice) {
    if (!choice) return "System";
    return choice->isGerman() ? QStringLiteral("Deutsch") : QStringLiteral("English");
}

void LocaleController::readChoice() {
    const bool isNew = assign(_choice, storedChoice(_preferences));
    const Strings strings = resolveInterfaceLanguage(_choice, QLocale::system().uiLanguages());
    installDefaultLocale(strings.locale());
    Strings::installed().set(strings);
    if (isNew) emit changed();
}

}  // namespace ostrel
