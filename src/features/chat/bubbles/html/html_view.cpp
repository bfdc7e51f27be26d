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
/// Each hotspot is a control of its own, so that a screenful of links is made over several turns.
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
    _addingHotspots.setSingleShot(true);
    _addingHotspots.setInterval(kLayoutPause);
    connect(&_addingHotspots, &QTimer::timeout, this, &HtmlView::showHotspots);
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
    _wantedHotspots.clear();
    _hotspots.setRows({});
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
    layOutMore();
}

void HtmlView::layOutMore() {
    if (!_layout) return;
    const qreal before = _layout->size().height();
    const bool isDone = _layout->layOutFor(kLayoutTurn);
    setImplicitSize(_layout->size().width(), _layout->size().height());
    // What grows out of sight is painted once it is scrolled to.
    const QRectF grown(0, before, _layout->size().width(), _layout->size().height() - before);
    const bool isSeen = window() && (near(kShownReachPx).intersects(grown) || _painted.intersects(grown));
    if (before == 0 || isDone || isSeen) repaint();
    isDone ? _layingOut.stop() : _layingOut.start();
}

QRectF HtmlView::near(qreal reach) const {
    return areaOnScreen().adjusted(0, -reach, 0, reach) & QRectF({0, 0}, _layout->size());
}

QRectF HtmlView::areaOnScreen() const {
    const QRectF screen = mapRectFromScene({{0, 0}, window()->size()});
    const qreal height = _layout->size().height();
    return {QPointF(0, std::clamp(std::floor(screen.top()), 0.0, height)),
            QPointF(_layout->size().width(), std::clamp(std::ceil(screen.bottom()), 0.0, height))};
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
    if (!_layout || _layout->size().isEmpty()) return showImage({}, {});
    if (!isVisible()) return;
    // Rows that move around it ask for a polish again and again in one frame; unless what it shows has
    // changed, the picture that it has will do.
    const bool isPainted = !_isPaintDue && near(_reach).marginsAdded(kOverhang) == _painted &&
                           _color == _paintedColor && pixelRatio() == image().devicePixelRatio();
    if (!isPainted) paint();
    if (near(_reach).height() < _layout->size().height()) {
        _scrolling = connect(window(), &QQuickWindow::afterAnimating, this, &HtmlView::followScrolling);
    }
}

void HtmlView::paint() {
    _isPaintDue = false;
    _paintedColor = _color;
    _painted = near(_reach).marginsAdded(kOverhang);
    const qreal ratio = pixelRatio();
    QImage image((_painted.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(-_painted.topLeft());
    auto hotspots = paintHtml(painter, *_layout, _painted, _state, _services->theme.palette(), _color);
    painter.end();
    showImage(image, {_painted.topLeft(), image.deviceIndependentSize()});
    _wantedHotspots = std::move(hotspots);
    showHotspots();
}

void HtmlView::showHotspots() {
    QSet<QString> shownKeys;
    for (const HtmlHotspot& shown : _hotspots.rows()) shownKeys.insert(shown.key());
    std::vector<HtmlHotspot> rows;
    int added = 0;
    for (const HtmlHotspot& hotspot : _wantedHotspots) {
        if (shownKeys.contains(hotspot.key())) {
            rows.push_back(hotspot);
        } else if (added < kHotspotsPerTurn) {
            added += hotspot.isCodeBlock() ? kCodeBlockCost : 1;
            rows.push_back(hotspot);
        } else {
            ++added;
        }
    }
    _hotspots.setRows(std::move(rows));
    added > kHotspotsPerTurn ? _addingHotspots.start() : _addingHotspots.stop();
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
    // Each block's control tells its offset as it is made, too.
    const qreal rounded = std::round(offset);
    if (_state.scrolledCode.value(hotspot.index) == rounded) return;
    _state.scrolledCode.insert(hotspot.index, rounded);
    repaint();
}

}  // namespace ostrel
