#pragma once

#include <optional>

#include <QQuickItem>
#include <QVariantAnimation>

#include "core/router/router.h"
#include "core/router/swipe.h"
#include "core/view/view_host.h"

namespace ostrel {

/// Shows the router's pages: the top one, and during a transition or a swipe the one below it too. Covered
/// pages keep their state and are not `visible`.
class PageStack : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ostrel::Router* router MEMBER _router REQUIRED)
    Q_PROPERTY(bool animated MEMBER _animated)
    Q_PROPERTY(bool swipeForward MEMBER _swipeForward)
    /// Where the leading edge of the page under the finger is; negative without a swipe.
    Q_PROPERTY(qreal swipeEdge READ swipeEdge NOTIFY arranged)

public:
    explicit PageStack(QQuickItem* parent = nullptr);

    qreal swipeEdge() const;

    /// Starts going back for a drag to the right and forward for one to the left, where that is possible.
    Q_INVOKABLE void beginSwipe(qreal translation);
    Q_INVOKABLE void moveSwipe(qreal fingerX, qreal velocity);
    Q_INVOKABLE void endSwipe();

signals:
    void arranged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& geometry, const QRectF& previous) override;

private:
    struct Layer {
        int pageId;
        ViewHost* host;
    };

    /// The sign of the finger's movement.
    enum class Direction { back = 1, forward = -1 };

    void followRouter();
    ViewHost* createHost(const View& view, ViewBuild build = ViewBuild::now);
    void finishReplacement();
    void animateTo(qreal progress);
    void finishTransition();
    void setProgress(qreal progress);
    void arrange();

    Router* _router = nullptr;
    bool _animated = true;
    bool _swipeForward = false;
    std::vector<Layer> _layers;
    ViewHost* _leaving = nullptr;  ///< A popped page on its way out.
    /// The page of a stack that another has replaced, shown until the new one is built.
    ViewHost* _replaced = nullptr;
    qreal _progress = 1;  ///< How far the upper page has come in.
    QVariantAnimation _transition;
    std::optional<Swipe> _swipe;  ///< While the finger is down.
    std::optional<qreal> _fingerX;
    qreal _fingerVelocity = 0;
    Direction _direction = Direction::back;
    bool _sliding = false;  ///< From the start of a swipe until its page has settled.
};

}  // namespace ostrel
