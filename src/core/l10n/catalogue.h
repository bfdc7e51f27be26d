#pragma once

#include <QLocale>
#include <QString>

#include "base/observable.h"

namespace ostrel {

/// The text catalogue in one language. The texts lie in the `.strings` table of the feature that shows them,
/// and each table is a class that reads from a catalogue: `RoomsStrings(strings).join()`.
class Strings {
public:
    enum class Language { english, german };

    constexpr explicit Strings(Language language = Language::english) : _language(language) {}

    /// The catalogue that the interface shows; English until one is installed.
    static Observable<Strings>& installed();
    static Strings current();

    constexpr bool isGerman() const { return _language == Language::german; }
    QString languageCode() const { return isGerman() ? QStringLiteral("de") : QStringLiteral("en"); }
    QLocale locale() const { return QLocale(isGerman() ? QLocale::German : QLocale::English); }

    bool operator==(const Strings&) const = default;

private:
    Language _language;
};

inline constexpr Strings StringsEn(Strings::Language::english);
inline constexpr Strings StringsDe(Strings::Language::german);

}  // namespace ostrel
