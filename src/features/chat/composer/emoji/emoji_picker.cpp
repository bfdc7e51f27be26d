/*
 * Shows the emoji sheet and yields what was chosen in it. A change of the query or the tab leads
 * to `refresh`, which picks the list to show: search results if there is a query, or else the
 * emoji of the tab. The same happens once the library has loaded, since the controller starts with
 * empty data.
 */
#include "features/chat/composer/emoji/emoji_picker.h"

#include <ranges>

#include "base/observable.h"
#include "core/overlays/overlays.h"
#include "features/chat/composer/emoji/emoji_strings.h"
#include "views/chat/composer.h"

namespace ostrel {
namespace {

/// An emoji with a skin tone has no record of its own.
EmojiRecord recordIn(const EmojiSet& set, const QString& text) {
    for (const EmojiRecord& emoji : set | std::views::join) {
        if (emoji.text == text) return emoji;
        if (emoji.skinTones.contains(text)) return {.text = text, .keywords = emoji.keywords};
    }
    // Also the case for recent emoji before the data has loaded: they can be shown at once, just
    // without keywords.
    return {.text = text};
}

}  // namespace

Task<std::optional<QString>> pickEmoji(Overlays& overlays, EmojiLibrary& library) {
    // Shared with the view, so that the choice can still be read after the sheet has gone.
    const auto controller = std::make_shared<EmojiPickerController>(library);
    co_await overlays.showOstrelSheet(View(views::chat::composer::EmojiPickerPane, controller),
                                      EmojiStrings().pickEmoji());
    co_return controller->chosen();
}

EmojiPickerController::EmojiPickerController(EmojiLibrary& library) : _library(library) {
    connect(this, &EmojiPickerController::inputChanged, this, &EmojiPickerController::refresh);
    refresh();
    load();
}

QVariantList EmojiPickerController::emoji() const {
    QVariantList emoji;
    for (const EmojiRecord& record : _shown) emoji.append(QVariant::fromValue(record));
    return emoji;
}

void EmojiPickerController::choose(const QString& emoji) {
    _library.recordUse(emoji);
    // Set before closing, because `pickEmoji` reads it as soon as the sheet is done.
    _chosen = emoji;
    close();
}

void EmojiPickerController::chooseFirstResult() {
    // A blank query does not count as a search, so this never picks from a tab's emoji.
    if (isSearching() && !_shown.isEmpty()) choose(_shown.first().text);
}

Detached EmojiPickerController::load() {
    _data = co_await _library.load();
    refresh();
}

void EmojiPickerController::refresh() {
    if (assign(_shown, isSearching() ? searchEmojiIndex(_query, _data.index) : emojiOfTab()))
        emit emojiChanged();
}

QList<EmojiRecord> EmojiPickerController::emojiOfTab() const {
    const EmojiSet& set = Strings::current() == StringsDe ? _data.german : _data.english;
    // Tab 1 is the first category, `set[0]`, and tab 8 the last, `set[7]`. Any other number falls
    // through to the recent emoji.
    if (_tab > 0 && _tab <= std::ssize(set)) return set[_tab - 1];
    QList<EmojiRecord> recent;
    for (const QString& text : _library.recent()) recent.append(recordIn(set, text));
    return recent;
}

}  // namespace ostrel
