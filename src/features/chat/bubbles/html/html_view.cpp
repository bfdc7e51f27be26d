#include "features/chat/bubbles/html/html_view.h"

#include <QPainter>
#include <QQuickWindow>

#include "base/worker.h"
#include "core/overlays/overlays.h"
#include "core/view/qml_scope.h"
#include "features/chat/bubbles/html/web_links.h"
#include "platform/launcher.h"

namespace ostrel {
namespace {

/// A longer source is parsed on a worker: the parse of a message as long as a server lets through, with a
/// check of each link, would hold the window for tens of milliseconds.
constexpr qsizetype kParsedAtOnce = 4 * 1024;
/// A text that is taller is painted only near the screen: at first a little above and below it, and once it
/// has been scrolled this far, so that the next frames of the scroll need no painting.
constexpr qreal kShownReachPx = 100;
constexpr qreal kScrolledReachPx = 600;
/// A long text is laid out in turns of this much work, with a pause for the window in between.
constexpr Duration kLayoutTurn = 6ms;
constexpr Duration kLayoutPause = 10ms;
/// Each hotspot is a control of its own, so that a screenful of links is made, or removed, over several
/// turns.
constexpr int kHotspotsPerTurn = 16;
/// A code block's control scrolls and has a button: the work of several links.
constexpr int kCodeBlockCost = 8;
/// Italics, pills and the ground of inline code reach a little beyond the text.
constexpr QMarginsF kOverhang(4, 4, 4, 4);

HtmlDocument documentOf(const QString& source, bool isPlain) {
    return isPlain ? HtmlDocument::fromPlainText(source) : HtmlDocument::fromHtml(source);
}

}  // namespace

HtmlView::HtmlView(QQuickItem* parent) : ImageItem(parent) {
    setSmooth(false);
    _layingOut.setSingleShot(true);
    _layingOut.setInterval(kLayoutPause);
    connect(&_layingOut, &QTimer::timeout, this, &HtmlView::layOutMore);
    _changingHotspots.setSingleShot(true);
    _changingHotspots.setInterval(kLayoutPause);
    connect(&_changingHotspots, &QTimer::timeout, this, &HtmlView::showHotspots);
}

void HtmlView::componentComplete() {
    ImageItem::componentComplete();
    ProviderScope& scope = scopeOf(*qmlEngine(this));
    _services.emplace(scope.get(themeProvider), scope.get(launcherProvider), scope.get(overlaysProvider));
    connect(this, &HtmlView::sourceChanged, this, &HtmlView::parse);
    connect(this, &HtmlView::styleChanged, this, &HtmlView::layOut);
    connect(&_services->theme, &Theme::changed, this, [this] {
        repaint();
        layOut();
    });
    parse();
}

void HtmlView::parse() {
    const bool hadSelection = _state.selectionStart != _state.selectionEnd;
    _state = {};
    const bool isLong = _source.size() > kParsedAtOnce;
    // A long text shows nothing until its document is ready, rather than the one before.
    takeDocument(isLong ? HtmlDocument() : documentOf(_source, _isPlain));
    if (isLong) parseInBackground();
    if (hadSelection) emit selectionChanged();
}

Detached HtmlView::parseInBackground() {
    const QString source = _source;
    const bool isPlain = _isPlain;
    HtmlDocument document =
        co_await runInBackground([source, isPlain] { return documentOf(source, isPlain); });
    // Another source has come meanwhile, and its own parse follows.
    if (source != _source || isPlain != _isPlain) co_return;
    takeDocument(std::move(document));
}

void HtmlView::takeDocument(HtmlDocument document) {
    _layout.reset();
    retireHotspots();
    _reach = kShownReachPx;
    _document = std::move(document);
    layOut();
    emit textChanged();
}

void HtmlView::repaint() {
    _isPaintDue = true;
    polish();
}

void HtmlView::layOut() {
    polish();
    const HtmlMetrics metrics{_font, _services->theme.accent(), _maxWidth, _lineHeight};
    if (_maxWidth <= 0 || (_layout && _layout->metrics() == metrics)) return;
    _layout.emplace(_document, metrics);
    retireHotspots();
    _shown = {};
    _isPaintDue = true;
    layOutMore();
}

void HtmlView::layOutMore() {
    if (!_layout) return;
    const bool isDone = _layout->layOutFor(kLayoutTurn);
    widenCodeBlocks();
    // Each change of size has the whole window drawn again, so the text grows by what the turns have laid
    // out only where that is seen; what grows out of sight is shown when it is scrolled to, or complete.
    const bool isSeen =
        window() && _shown.width() > 0 &&
        (_layout->size().width() != _shown.width() || isNearScreen(_shown.height(), kShownReachPx));
    if (_shown.isEmpty() || isDone || isSeen) {
        _shown = _layout->size();
        setImplicitSize(_shown.width(), _shown.height());
        // What is painted stays as it is; the polish paints what has come into view.
        polish();
    }
    isDone ? _layingOut.stop() : _layingOut.start();
}

bool HtmlView::isNearScreen(qreal y, qreal reach) const {
    const QRectF screen = mapRectFromScene({{0, 0}, window()->size()});
    return y >= screen.top() - reach && y <= screen.bottom() + reach;
}

QRectF HtmlView::near(qreal reach) const {
    return areaOnScreen().adjusted(0, -reach, 0, reach) & QRectF({0, 0}, _shown);
}

QRectF HtmlView::areaOnScreen() const {
    const QRectF screen = mapRectFromScene({{0, 0}, window()->size()});
    const qreal height = _shown.height();
    return {QPointF(0, std::clamp(std::floor(screen.top()), 0.0, height)),
            QPointF(_shown.width(), std::clamp(std::ceil(screen.bottom()), 0.0, height))};
}

void HtmlView::followScrolling() {
    if (!_layout || !window() || !isVisible()) return;
    const QRectF needed = areaOnScreen();
    if (needed.top() >= _painted.top() && needed.bottom() <= _painted.bottom()) return;
    _reach = kScrolledReachPx;
    paint();
}

void HtmlView::updatePolish() {
    disconnect(_scrolling);
    if (!_layout || _shown.isEmpty()) return showImage({}, {});
    if (!isVisible()) return;
    // Rows that move around it ask for a polish again and again in one frame; unless what it shows has
    // changed, the picture that it has will do.
    const bool isPainted = !_isPaintDue && near(_reach).marginsAdded(kOverhang) == _painted &&
                           _color == _paintedColor && pixelRatio() == image().devicePixelRatio();
    if (!isPainted) paint();
    if (near(_reach).height() < _shown.height()) {
        _scrolling = connect(window(), &QQuickWindow::afterAnimating, this, &HtmlView::followScrolling);
    }
}

void HtmlView::paint() {
    const QRectF area = near(_reach).marginsAdded(kOverhang);
    const qreal ratio = pixelRatio();
    const QRectF kept = keptOf(area, ratio);
    QImage image((area.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(-area.topLeft());
    std::vector<HtmlHotspot> hotspots;
    if (!kept.isEmpty()) {
        painter.drawImage(kept, this->image(),
                          QRectF((kept.topLeft() - _painted.topLeft()) * ratio, kept.size() * ratio));
        std::erase_if(_wantedHotspots,
                      [&](const HtmlHotspot& hotspot) { return !hotspot.rect.intersects(area); });
        hotspots = std::move(_wantedHotspots);
    }
    const QRectF above(area.topLeft(), QPointF(area.right(), kept.isEmpty() ? area.bottom() : kept.top()));
    const QRectF below(QPointF(area.left(), kept.isEmpty() ? area.bottom() : kept.bottom()),
                       area.bottomRight());
    // A hotspot that reaches from the kept part into a strip is painted again there.
    const auto isKept = [kept = hotspots.size(), &hotspots](const HtmlHotspot& hotspot) {
        return std::ranges::any_of(hotspots | std::views::take(kept),
                                   [&](const HtmlHotspot& known) { return known.key() == hotspot.key(); });
    };
    for (const QRectF& strip : {above, below}) {
        if (strip.height() <= 0) continue;
        painter.save();
        painter.setClipRect(strip);
        for (HtmlHotspot& hotspot :
             paintHtml(painter, *_layout, strip, _state, _services->theme.palette(), _color)) {
            if (!isKept(hotspot)) hotspots.push_back(std::move(hotspot));
        }
        painter.restore();
    }
    painter.end();
    _isPaintDue = false;
    _paintedColor = _color;
    _painted = area;
    showImage(image, {_painted.topLeft(), image.deviceIndependentSize()});
    _wantedHotspots = std::move(hotspots);
    showHotspots();
}

QRectF HtmlView::keptOf(const QRectF& area, qreal ratio) const {
    // Blocks that grow and rounded corners near the edges change as the text is laid out further.
    constexpr qreal kChangingEdgePx = 32;
    const QImage& painted = image();
    const qreal shift = (area.top() - _painted.top()) * ratio;
    if (_isPaintDue || painted.isNull() || _color != _paintedColor || painted.devicePixelRatio() != ratio ||
        area.left() != _painted.left() || area.right() != _painted.right() || shift != std::round(shift))
        return {};
    const QRectF kept = area & _painted.adjusted(0, kChangingEdgePx, 0, -kChangingEdgePx);
    return kept.height() > 0 ? kept : QRectF();
}

void HtmlView::widenCodeBlocks() {
    bool isWider = false;
    for (HtmlHotspot& hotspot : _wantedHotspots) {
        if (!hotspot.isCodeBlock()) continue;
        const qreal width = _layout->boxOf(hotspot.index).contentWidth;
        isWider = std::exchange(hotspot.contentWidth, width) != width || isWider;
    }
    if (isWider) showHotspots();
}

void HtmlView::retireHotspots() {
    _wantedHotspots.clear();
    // Hiding a hotspot costs too: those that are already hidden are left as they are.
    if (std::ranges::none_of(_hotspots.rows(), [this](const HtmlHotspot& shown) {
            return shown.generation == _hotspotGeneration;
        }))
        return;
    ++_hotspotGeneration;
    emit hotspotGenerationChanged();
    // They go also when nothing is painted, as for an empty text.
    _changingHotspots.start();
}

void HtmlView::showHotspots() {
    const auto costOf = [](const HtmlHotspot& hotspot) { return hotspot.isCodeBlock() ? kCodeBlockCost : 1; };
    QSet<HtmlHotspot::Key> shownKeys, wantedKeys;
    for (const HtmlHotspot& shown : _hotspots.rows()) shownKeys.insert(shown.key());
    std::vector<HtmlHotspot> rows;
    int added = 0;
    for (HtmlHotspot hotspot : _wantedHotspots) {
        hotspot.generation = _hotspotGeneration;
        wantedKeys.insert(hotspot.key());
        // A hotspot of an earlier layout with the same key is changed into this one, and shown again.
        if (shownKeys.contains(hotspot.key())) {
            rows.push_back(std::move(hotspot));
        } else if (added < kHotspotsPerTurn) {
            added += costOf(hotspot);
            rows.push_back(std::move(hotspot));
        } else {
            ++added;
        }
    }
    int removed = 0;
    for (const HtmlHotspot& shown : _hotspots.rows()) {
        if (wantedKeys.contains(shown.key())) continue;
        if (removed < kHotspotsPerTurn) {
            removed += costOf(shown);
        } else {
            rows.push_back(shown);
            ++removed;
        }
    }
    _hotspots.setRows(std::move(rows));
    added > kHotspotsPerTurn || removed > kHotspotsPerTurn ? _changingHotspots.start()
                                                           : _changingHotspots.stop();
}

QString HtmlView::selectedText() const {
    return _document.text(_state.selectionStart, _state.selectionEnd, _state.revealedSpoilers);
}

int HtmlView::positionAt(qreal x, qreal y) const {
    return _layout ? _layout->positionAt({x, y}, _state.scrolledCode) : 0;
}

void HtmlView::select(int from, int to) {
    const std::pair<int, int> selection =
        from == to ? std::pair(0, 0) : std::pair<int, int>(std::minmax(from, to));
    if (selection == std::pair(_state.selectionStart, _state.selectionEnd)) return;
    std::tie(_state.selectionStart, _state.selectionEnd) = selection;
    repaint();
    emit selectionChanged();
}

void HtmlView::activate(const HtmlHotspot& hotspot) {
    if (hotspot.generation != _hotspotGeneration) return;
    switch (hotspot.kind) {
        case HtmlHotspot::Kind::link:
            if (const auto url = openableUrl(hotspot.target)) std::ignore = _services->launcher.openUrl(*url);
            return;
        case HtmlHotspot::Kind::mention: emit openMention(hotspot.target); return;
        case HtmlHotspot::Kind::code:
        case HtmlHotspot::Kind::codeBlock: return _services->overlays.copyToClipboard(hotspot.target, "Code");
        case HtmlHotspot::Kind::spoiler:
            _state.revealedSpoilers.insert(hotspot.index);
            repaint();
            emit textChanged();
            return;
    }
}

void HtmlView::scrollCode(const HtmlHotspot& hotspot, qreal offset) {
    if (hotspot.generation != _hotspotGeneration) return;
    // Each block's control tells its offset as it is made, too.
    const qreal rounded = std::round(offset);
    if (_state.scrolledCode.value(hotspot.index) == rounded) return;
    _state.scrolledCode.insert(hotspot.index, rounded);
    repaint();
}

}  // namespace ostrel
