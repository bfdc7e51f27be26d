/*
 * Runs a paged GIF search against one service at a time. A new service, changed preferences and
 * typed text after a pause all end in `restart`, which empties the list and asks for the first
 * page; later pages come through `loadNextPage`. Each restart raises `_generation`, by which a
 * reply to an earlier search is recognised and dropped.
 */
#include "features/stickers/picker/gif_tab_controller.h"

#include "features/stickers/sticker_strings.h"

namespace ostrel {
namespace {

constexpr Duration kGifSearchDebounce = 400ms;

}  // namespace

GifTabController::GifTabController(const Services& services, QString serverName)
    : _services(services), _serverName(std::move(serverName)), _debounce(services.clock) {}

QStringList GifTabController::serviceLabels() const {
    QStringList labels{"Tenor", "GIPHY"};
    if (_config) labels.append("KLIPY");
    return labels;
}

Detached GifTabController::activate() {
    connect(&_services.prefs, &GifPrefsController::changed, this, &GifTabController::rebuildService);
    // The first search starts before the configuration is asked for, so results need not wait for
    // it. If that request fails, "KLIPY" just stays out of the labels.
    rebuildService();
    try {
        _config = co_await _services.gifs.configOf(_serverName);
        emit servicesChanged();
    } catch (const std::exception& error) {
        qCDebug(lcGifs, "The homeserver's GIF configuration is unavailable (%s)", error.what());
    }
}

void GifTabController::selectService(const QString& label) {
    if (std::exchange(_serviceLabel, label) != label) rebuildService();
}

void GifTabController::setQuery(const QString& query) {
    _typed = query;
    _debounce.start(kGifSearchDebounce, [this] { restart(); });
}

Detached GifTabController::loadNextPage() {
    if (!_service || _isLoading || !_hasMore) co_return;
    const int generation = _generation;
    _isLoading = true;
    _hasFailed = false;
    emit changed();
    Task<GifPage> request =
        _query.isEmpty() ? _service->trending(_page + 1) : _service->search(_query, _page + 1);
    try {
        const GifPage page = co_await request;
        // A late reply leaves `_isLoading` alone too, because the flag now belongs to the request
        // of the newer search.
        if (generation != _generation) co_return;
        ++_page;
        // An empty page ends the paging even if the service promises more.
        _hasMore = page.hasMore && !page.items.isEmpty();
        append(page.items);
    } catch (const std::exception& error) {
        qCDebug(lcGifs, "Ostrel: GIF search failed (%s)", error.what());
        if (generation != _generation) co_return;
        _hasFailed = true;
    }
    _isLoading = false;
    emit changed();
}

PictureLoad* GifTabController::previewOf(const GifItem& gif) {
    return new PictureLoad(gif.previewUrl.toString(), downloadGif(_services.http, gif.previewUrl));
}

void GifTabController::rebuildService() {
    _service =
        _services.gifs.gifSearchProvider(Strings::current().languageCode(), _serviceLabel.toLower(), _config);
    // `restart` reads the typed text anyway, so a pending timer would only run the same search
    // again.
    _debounce.stop();
    restart();
}

void GifTabController::restart() {
    ++_generation;
    _query = _typed.trimmed();
    _page = 0;
    // Emptying the grid scrolls it, which must not ask for a page yet.
    _hasMore = false;
    _items.setRows({});
    _hasMore = true;
    // `loadNextPage` returns early while `_isLoading` is set, so a request still under way from
    // the old search would block the new one.
    _isLoading = _hasFailed = false;
    loadNextPage();
    emit changed();
}

/// Results shift between requests, so a page may repeat some.
void GifTabController::append(const QList<GifItem>& gifs) {
    for (const GifItem& gif : gifs)
        if (_items.indexOf(gif.key()) < 0) _items.replaceRange(_items.rowCount(), 0, {gif});
}

}  // namespace ostrel
