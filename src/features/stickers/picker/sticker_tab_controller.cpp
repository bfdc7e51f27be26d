/*
 * Lays out stickers as the rows of a grid. A new query, column count or list of recents leads to
 * `refresh`, which builds the rows anew from `sections`: the search results if there is a query,
 * otherwise the recents followed by the packs.
 */
#include "features/stickers/picker/sticker_tab_controller.h"

#include "features/stickers/packs/sticker_packs.h"
#include "features/stickers/packs/sticker_recents.h"
#include "features/stickers/sticker_strings.h"

namespace ostrel {
namespace {

/// Sources disagree on whether an emoji carries the variation selector.
QString bareEmoji(QString emoji) {
    return emoji.remove(QChar(0xFE0F));
}

}  // namespace

StickerTabController::StickerTabController(matrix::Client& client, StickerRecentsController& recents,
                                           QList<StickerPack> packs, Task<EmojiFinder> finder)
    : _client(client), _recents(recents), _packs(std::move(packs)) {
    connect(this, &StickerTabController::inputChanged, this, &StickerTabController::refresh);
    connect(&recents, &StickerRecentsController::changed, this, &StickerTabController::refresh);
    refresh();
    // The grid is filled before the finder is there. Until it arrives, a search matches words
    // only, and `adopt` then refreshes to add the matches by emoji.
    adopt(std::move(finder));
}

PictureLoad* StickerTabController::thumbOf(const Sticker& sticker, int sidePx) {
    return loadStickerThumb(_client, sticker, sidePx);
}

Detached StickerTabController::adopt(Task<EmojiFinder> finder) {
    _findEmoji = co_await finder;
    refresh();
}

void StickerTabController::refresh() {
    // QML sets the column count, and a zero would make the remainder below a division by zero.
    const int columns = std::max(1, _columns);
    std::vector<StickerLine> lines;
    for (const StickerPack& section : sections()) {
        for (qsizetype i = 0; i < section.stickers.size(); ++i) {
            // With 3 columns, 7 stickers fill rows of 3, 3 and 1, and only the first has the
            // title. A section without stickers adds no row, so its title does not appear either.
            // Positions run on across sections, which keeps the row keys distinct.
            if (i % columns == 0)
                lines.push_back(
                    {.position = static_cast<int>(lines.size()), .title = i == 0 ? section.name : QString()});
            lines.back().stickers.append(QVariant::fromValue(section.stickers[i]));
        }
    }
    _lines.setRows(std::move(lines));
}

QList<StickerPack> StickerTabController::sections() const {
    // The results form a single section without a name, so no title is shown above them.
    if (!_query.trimmed().isEmpty()) return {StickerPack{.stickers = search()}};
    const StickerStrings texts;
    QList<StickerPack> sections{{texts.recentlyUsed(), resolveRecents(_packs, _recents.keys())}};
    for (const StickerPack& pack : _packs)
        sections.append({pack.name.isEmpty() ? texts.myStickers() : pack.name, pack.stickers});
    return sections;
}

QList<Sticker> StickerTabController::search() const {
    QList<Sticker> found = searchStickers(_packs, _query);
    if (!_findEmoji) return found;
    QSet<QString> emoji;
    for (const QString& text : _findEmoji(_query)) emoji.insert(bareEmoji(text));
    // Matches by word stay in front. A sticker found both ways is not added a second time.
    for (const StickerPack& pack : _packs) {
        for (const Sticker& sticker : pack.stickers)
            if (emoji.contains(bareEmoji(sticker.body)) && !found.contains(sticker)) found.append(sticker);
    }
    return found;
}

}  // namespace ostrel
