/*
 * Mirrors the router's pages as a stack of view hosts and moves them during transitions and
 * swipes. followRouter compares page ids with the layers, discards and creates hosts, and animates
 * when pages were only added or only removed. _progress drives the picture: at 0 the upper page is
 * at the start of its entry, at 1 it is fully in, and arrange derives positions and opacities from
 * it. A swipe sets the same number from the finger and then leaves the rest to the animation.
 */
#include "core/router/page_stack.h"

#include <QQmlContext>

namespace ostrel {
namespace {

constexpr int kTransitionMs = 320;
/// How far a page travels, of its width, when it does not slide all the way.
constexpr qreal kDrift = 0.25;

void discard(ViewHost* host) {
    // deleteLater acts only once control is back in the event loop, so the host is emptied and
    // hidden right away.
    host->setView({});
    host->setVisible(false);
    host->deleteLater();
}

}  // namespace

PageStack::PageStack(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemIsFocusScope);
    _transition.setDuration(kTransitionMs);
    _transition.setEasingCurve(QEasingCurve::OutCubic);
    connect(&_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Setting the start or end value can emit valueChanged while the animation stands still,
        // and such a value must not move the pages.
        if (_transition.state() == QAbstractAnimation::Running) setProgress(value.toReal());
    });
    connect(&_transition, &QVariantAnimation::finished, this, &PageStack::finishTransition);
}

qreal PageStack::swipeEdge() const {
    return _sliding && _progress < 1 ? (1 - _progress) * width() : -1;
}

void PageStack::componentComplete() {
    QQuickItem::componentComplete();
    connect(_router, &Router::changed, this, &PageStack::followRouter);
    followRouter();
}

void PageStack::geometryChange(const QRectF& geometry, const QRectF& previous) {
    QQuickItem::geometryChange(geometry, previous);
    arrange();
}

void PageStack::followRouter() {
    const std::vector<Router::Page> pages = _router->pages();
    // Counts the equal page ids from the bottom. Layers 1, 2, 3 against pages 1, 2 give 2, a pop;
    // layers 1, 2 against pages 1, 2, 4 also give 2, a push; layers 1, 2 against pages 1, 3 give
    // 1, a change without a transition.
    const std::size_t kept =
        std::ranges::mismatch(_layers, pages, {}, &Layer::pageId, &Router::Page::id).in1 - _layers.begin();
    if (kept == _layers.size() && kept == pages.size()) return;

    const bool popped = kept > 0 && kept == pages.size();
    const bool pushed = kept > 0 && kept == _layers.size();
    // The stack of another session, as after signing in, is built while the screen that it replaces stays: a
    // large page would otherwise hold the window for as long. Elsewhere a page comes at once, in place of the
    // one that the user has left.
    const bool replaced =
        _router->startsOver() && kept == 0 && !pages.empty() && (!_layers.empty() || _replaced);
    // A pop after a swipe to 0.4 continues from 0.4. If a page is still leaving, _progress belongs
    // to that page, and the one below it counts as fully in.
    const qreal progress = _leaving ? 1 : _progress;
    _transition.stop();
    _swipe.reset();
    // Stopping the animation early emits no finished, so the page that was on its way out has to
    // be discarded here.
    if (_leaving) discard(std::exchange(_leaving, nullptr));
    // If an earlier replacement is still waiting, its old screen stays up and the unfinished top
    // goes with the other layers.
    if (replaced && !_replaced && !_layers.back().host->isBuilding()) {
        _replaced = _layers.back().host;
        _layers.pop_back();
    }
    for (; _layers.size() > kept; _layers.pop_back()) {
        popped && !_leaving ? void(_leaving = _layers.back().host) : discard(_layers.back().host);
    }
    while (_layers.size() < pages.size()) {
        const Router::Page& page = pages[_layers.size()];
        const bool isTop = _layers.size() + 1 == pages.size();
        _layers.push_back(
            {page.id, createHost(page.view, replaced && isTop ? ViewBuild::inBackground : ViewBuild::now)});
    }
    if (!popped && !pushed) return finishTransition();
    setProgress(pushed ? 0 : progress);
    animateTo(pushed ? 1 : 0);
}

ViewHost* PageStack::createHost(const View& view, ViewBuild build) {
    auto* host = new ViewHost(this);
    QQmlEngine::setContextForObject(host, qmlContext(this));
    host->setSize(size());
    host->setView(view, build);
    // arrange also ends a replacement, so it has to run again when the background build delivers
    // its item.
    if (host->isBuilding()) connect(host, &ViewHost::itemChanged, this, &PageStack::arrange);
    return host;
}

void PageStack::finishReplacement() {
    if (!_replaced) return;
    if (!_layers.empty() && _layers.back().host->isBuilding()) return;
    discard(std::exchange(_replaced, nullptr));
}

void PageStack::animateTo(qreal progress) {
    // After a swipe the page still glides to its place when _animated is off.
    if (!_animated && !_sliding) return finishTransition();
    _transition.setStartValue(_progress);
    _transition.setEndValue(progress);
    _transition.start();
}

void PageStack::finishTransition() {
    // Comes before setProgress(1), which would otherwise bring the leaving page fully back in.
    if (_leaving) discard(std::exchange(_leaving, nullptr));
    _sliding = false;
    setProgress(1);
}

void PageStack::setProgress(qreal progress) {
    _progress = progress;
    arrange();
}

void PageStack::arrange() {
    finishReplacement();
    std::vector<ViewHost*> hosts;
    for (const Layer& layer : _layers) hosts.push_back(layer.host);
    ViewHost* const current = hosts.empty() ? nullptr : hosts.back();
    if (_leaving) hosts.push_back(_leaving);

    for (std::size_t depth = 0; ViewHost * host : hosts | std::views::reverse) {
        const bool isUpper = depth == 0;
        host->setSize(size());
        host->setVisible(isUpper || (depth == 1 && (_progress < 1 || _leaving)));
        // With a width of 400 and _progress 0.5, a swiped upper page is at 200 and the lower one
        // at -50. Without a swipe the upper page is at 50 and both are half opaque.
        host->setX(width() * (isUpper ? (1 - _progress) * (_sliding ? 1 : kDrift) : -kDrift * _progress));
        host->setOpacity(_sliding ? 1 : isUpper ? _progress : 1 - _progress);
        host->setEnabled(host == current);
        ++depth;
    }
    // finishReplacement drops _replaced when there are no layers, so current is not null here.
    if (_replaced) {
        // Above the new page, which shows nothing yet, and out of reach of input.
        current->setVisible(false);
        _replaced->setVisible(true);
        _replaced->setEnabled(false);
        _replaced->setOpacity(1);
        _replaced->setX(0);
        _replaced->setSize(size());
    }
    if (current) current->setFocus(true);
    emit arranged();
}

void PageStack::beginSwipe(qreal translation) {
    if (_swipe || _transition.state() == QAbstractAnimation::Running) return;
    _direction = translation > 0 ? Direction::back : Direction::forward;
    if (_direction == Direction::back ? !_router->canPop() : !_swipeForward || !_router->canGoForward())
        return;

    // Set before goForward, whose push reaches followRouter and would otherwise end at once
    // without animation. The animation it starts is then stopped at 0 for the finger to take over,
    // and _swipe is set last because followRouter resets it.
    _sliding = true;
    if (_direction == Direction::forward) _router->goForward();
    _transition.stop();
    _fingerX.reset();
    _fingerVelocity = 0;
    _swipe = Swipe{.width = std::max(width(), 1.0)};
}

void PageStack::moveSwipe(qreal fingerX, qreal velocity) {
    if (!_swipe) return;
    // The first move only notes where the finger is. From 100 to 60 on a forward swipe then gives
    // -40 * -1, a distance of 40 in the swipe's direction.
    _swipe->move((fingerX - std::exchange(_fingerX, fingerX).value_or(fingerX)) *
                 static_cast<int>(_direction));
    _fingerVelocity = velocity;
    setProgress(_direction == Direction::back ? 1 - _swipe->fraction() : _swipe->fraction());
}

void PageStack::endSwipe() {
    if (!_swipe) return;
    const bool commits = std::exchange(_swipe, {})->commits(_fingerVelocity * static_cast<int>(_direction));
    // The router pops for a completed swipe back, and also for an abandoned swipe forward, whose
    // page beginSwipe has already pushed.
    if (commits == (_direction == Direction::back)) _router->pop();
    // After a pop, followRouter has set _leaving and started the way out; otherwise the upper page
    // settles at 1.
    if (!_leaving) animateTo(1);
}

}  // namespace ostrel
