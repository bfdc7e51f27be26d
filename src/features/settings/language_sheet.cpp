/*
 * Shows the languages as a sheet with the current choice marked, and applies the picked one.
 */
#include "features/settings/language_sheet.h"

#include "core/l10n/common_strings.h"
#include "core/l10n/locale_controller.h"
#include "core/overlays/overlays.h"

namespace ostrel {

Task<> showLanguagePickerSheet(Overlays& overlays, LocaleController& locale) {
    // The picked row's number is used as an index into this array, so rows must keep its order: 0
    // sets nullopt, 1 sets StringsDe.
    const std::array<std::optional<Strings>, 3> choices = {std::nullopt, StringsDe, StringsEn};
    QList<SheetAction> rows;
    for (const auto& choice : choices)
        rows.append({.label = LocaleController::labelOf(choice), .selected = choice == locale.choice()});
    if (const auto picked = co_await overlays.showOstrelSheet(rows, CommonStrings().language()))
        locale.setLocale(choices[*picked]);
}

}  // namespace ostrel
