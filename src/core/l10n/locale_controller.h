#pragma once

#include <optional>

#include <QQmlEngine>

#include "base/provider.h"
#include "core/l10n/catalogue.h"

namespace ostrel {

class PreferenceStore;

/// The languages of the interface. Where a rule needs just any, it takes the first.
inline constexpr Strings kSupportedLocales[] = {StringsDe, StringsEn};

/// German for any German locale ("de", "de-AT", "de_CH"), English for every other.
Strings resolveSupportedLocale(const QString& localeName);

/// The catalogue for a choice; without one, for the first of the system's languages.
Strings resolveInterfaceLanguage(std::optional<Strings> choice, const QStringList& systemLanguages);

/// The catalogue for texts that are shown outside the window, such as notifications.
Strings stringsWithoutView(const PreferenceStore& preferences);

/// Keeps the user's choice of language in the preference store, and installs the catalogue that follows from
/// it.
class LocaleController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString choiceLabel READ choiceLabel NOTIFY changed)

public:
    explicit LocaleController(PreferenceStore& preferences);
    static LocaleController* create(QQmlEngine* engine, QJSEngine*);

    /// Empty while the interface follows the system.
    std::optional<Strings> choice() const { return _choice; }
    void setLocale(std::optional<Strings> choice);

    /// "System", "Deutsch" or "English", in either language.
    static QString labelOf(std::optional<Strings> choice);
    QString choiceLabel() const { return labelOf(_choice); }

signals:
    void changed();

private:
    void readChoice();

    PreferenceStore& _preferences;
    std::optional<Strings> _choice;
};

extern const Provider<LocaleController> localeControllerProvider;

}  // namespace ostrel
