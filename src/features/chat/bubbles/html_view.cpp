/*
 * Turns the source into a document, a layout and then a picture with its hotspots. A new source
 * runs through `parse`, `layOut` and the polish that paints; a change of style starts at `layOut`.
 * Selecting, revealing a spoiler and scrolling code change just `_state` and ask for a polish,
 * since they move no line. For a tall text a part around the screen is painted, and
 * `followScrolling` paints again when the view leaves it.
 */
#include "features/chat/bubbles/html_view.h"

#include <QPainter>
#include <QQuickWindow>

#include "core/overlays/overlays.h"
#include "core/view/qml_scope.h"
#include "features/chat/bubbles/web_links.h"
#include "platform/launcher.h"

namespace ostrel {
namespace {

/// A text that is taller is painted only near the screen, this far above and below.
constexpr qreal kPaintedReachPx = 600;
/// Italics, pills and the ground of inline code reach a little beyond the text.
constexpr QMarginsF kOverhang(4, 4, 4, 4);

}  // namespace

HtmlView::HtmlView(QQuickItem* parent) : ImageItem(parent) {
    setSmooth(false);
}

void HtmlView::componentComplete() {
    ImageItem::componentComplete();
    ProviderScope& scope = scopeOf(*qmlEngine(this));
    // Must be filled before `parse` runs, because `layOut` reads the theme. The signals are
    // connected this late so that setting the initial properties does not parse or lay out each
    // time.
    _services.emplace(scope.get(themeProvider), scope.get(launcherProvider), scope.get(overlaysProvider));
    connect(this, &HtmlView::sourceChanged, this, &HtmlView::parse);
    connect(this, &HtmlView::styleChanged, this, &HtmlView::layOut);
    connect(&_services->theme, &Theme::changed, this, &HtmlView::layOut);
    parse();
}

void HtmlView::parse() {
    const bool hadSelection = _state.selectionStart != _state.selectionEnd;
    // The layout refers to `_document`, so it goes before that is replaced. It also makes `layOut`
    // start afresh where the metrics are the same.
    _layout.reset();
    // Selection, spoilers and scroll offsets are positions and indices in the old document.
    _state = {};
    _hotspots.setRows({});
    _document = _isPlain ? HtmlDocument::fromPlainText(_source) : HtmlDocument::fromHtml(_source);
    layOut();
    emit textChanged();
    if (hadSelection) emit selectionChanged();
}

void HtmlView::layOut() {
    // Asked for ahead of the early return: a new text colour or palette needs a paint even if no
    // line moves.
    polish();
    const HtmlMetrics metrics{_font, _services->theme.accent(), _maxWidth, _lineHeight};
    if (_maxWidth <= 0 || (_layout && _layout->metrics() == metrics)) return;
    _layout.emplace(_document, metrics);
    setImplicitSize(_layout->size().width(), _layout->size().height());
}

QRectF HtmlView::areaOnScreen() const {
    const QRectF screen = mapRectFromScene({{0, 0}, window()->size()});
    const qreal height = _layout->size().height();
    // Clamped to the text, so one that is wholly off screen gives an empty area at its nearer
    // edge. A screen from 1200.4 to 2000.2 becomes 1200 to 2001.
    return {QPointF(0, std::clamp(std::floor(screen.top()), 0.0, height)),
            QPointF(_layout->size().width(), std::clamp(std::ceil(screen.bottom()), 0.0, height))};
}

// Runs for each frame while connected, so it compares edges and paints only once the view has left
// `_painted`.
void HtmlView::followScrolling() {
    if (!_layout || !window() || !isVisible()) return;
    const QRectF needed = areaOnScreen();
    if (needed.top() < _painted.top() || needed.bottom() > _painted.bottom()) paint();
}

void HtmlView::updatePolish() {
    // Without this, each polish would add another connection.
    disconnect(_scrolling);
    if (!_layout || _layout->size().isEmpty()) return showImage({}, {});
    if (!isVisible()) return;
    // A lower text is painted whole wherever the screen is, since the reach covers its full
    // height, so it need not follow the scrolling.
    if (_layout->size().height() > kPaintedReachPx) {
        _scrolling = connect(window(), &QQuickWindow::afterAnimating, this, &HtmlView::followScrolling);
    }
    paint();
}

void HtmlView::paint() {
    const QRectF nearScreen = areaOnScreen().adjusted(0, -kPaintedReachPx, 0, kPaintedReachPx);
    _painted = (nearScreen & QRectF({0, 0}, _layout->size())).marginsAdded(kOverhang);
    const qreal ratio = pixelRatio();
    QImage image((_painted.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Lets `paintHtml` draw in the layout's coordinates, though the picture begins at `_painted`.
    painter.translate(-_painted.topLeft());
    auto hotspots = paintHtml(painter, *_layout, _painted, _state, _services->theme.palette(), _color);
    painter.end();
    // The size is taken from the image, as rounding to whole pixels can make it differ from
    // `_painted`: 301 at a ratio of 1.25 becomes 376 pixels, or 300.8.
    showImage(image, {_painted.topLeft(), image.deviceIndependentSize()});
    _hotspots.setRows(std::move(hotspots));
}

QString HtmlView::selectedText() const {
    return _document.text(_state.selectionStart, _state.selectionEnd, _state.revealedSpoilers);
}

int HtmlView::positionAt(qreal x, qreal y) const {
    return _layout ? _layout->positionAt({x, y}, _state.scrolledCode) : 0;
}

void HtmlView::select(int from, int to) {
    // Stored in ascending order, so `select(9, 4)` gives 4 to 9. Each empty selection becomes 0 to
    // 0, so going from one to another emits nothing.
    const std::pair<int, int> selection =
        from == to ? std::pair(0, 0) : std::pair<int, int>(std::minmax(from, to));
    if (selection == std::pair(_state.selectionStart, _state.selectionEnd)) return;
    std::tie(_state.selectionStart, _state.selectionEnd) = selection;
    polish();
    emit selectionChanged();
}

void HtmlView::activate(const HtmlHotspot& hotspot) {
    switch (hotspot.kind) {
        case HtmlHotspot::Kind::link:
            // A link that `openableUrl` refuses does nothing when activated.
            if (const auto url = openableUrl(hotspot.target)) std::ignore = _services->launcher.openUrl(*url);
            return;
        case HtmlHotspot::Kind::mention: emit mentionActivated(hotspot.target); return;
        case HtmlHotspot::Kind::code:
        case HtmlHotspot::Kind::codeBlock: return _services->overlays.copyToClipboard(hotspot.target, "Code");
        case HtmlHotspot::Kind::spoiler:
            _state.revealedSpoilers.insert(hotspot.index);
            polish();
            // The revealed words now belong to `readableText`.
            emit textChanged();
            return;
    }
}

void HtmlView::scrollCode(const HtmlHotspot& hotspot, qreal offset) {
    // Kept under the block's index, by which `positionAt` looks it up to find the text under a
    // point.
    _state.scrolledCode.insert(hotspot.index, std::round(offset));
    polish();
}

}  // namespace ostrel
