/*
 * Serves the sticker and GIF settings. It passes on changes of the GIF preferences as its own
 * `changed` signal, and offers the content filters in a sheet whose rows look like radio buttons.
 */
#include "features/stickers/settings/sticker_settings_controller.h"

#include "core/overlays/overlays.h"
#include "core/router/locations.h"

namespace ostrel {

QString gifFilterLabel(GifContentFilter filter, Strings strings) {
    const StickerStrings texts(strings);
    switch (filter) {
        case GifContentFilter::off: return texts.filterOff();
        case GifContentFilter::low: return texts.filterLow();
        case GifContentFilter::medium: return texts.filterMedium();
        case GifContentFilter::high: return texts.filterHigh();
    }
    // The cases cover the four filters that the sheet offers. A new filter needs a case of its
    // own, since reaching this line is undefined behaviour.
    Q_UNREACHABLE();
}

StickerSettingsController::StickerSettingsController(GifPrefsController& prefs, Overlays& overlays)
    : _prefs(prefs), _overlays(overlays) {
    connect(&prefs, &GifPrefsController::changed, this, &StickerSettingsController::changed);
    // Labels depend on the language as well as on the preferences, so new strings must also make
    // the view read them again.
    connect(&Strings::installed(), &ObservableBase::changed, this, &StickerSettingsController::changed);
}

QString StickerSettingsController::myStickersLocation() const {
    return settingsLocation("stickers");
}

Detached StickerSettingsController::chooseFilter() {
    using enum GifContentFilter;
    QList<std::pair<GifContentFilter, SheetAction>> choices;
    for (const GifContentFilter filter : {off, low, medium, high}) {
        SheetAction row{.icon = "radio_button_unchecked",
                        .label = gifFilterLabel(filter, Strings::current())};
        if (filter == _prefs.prefs().filter) row.icon = "radio_button_checked";
        choices.append({filter, row});
    }
    const auto picked = co_await _overlays.showOstrelSheet(choices, StickerStrings().gifFilter());
    // Closing the sheet without a choice leaves the filter as it was.
    if (picked) _prefs.setFilter(*picked);
}

}  // namespace ostrel
