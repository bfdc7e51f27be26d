/*
 * Drives a window through its item tree and synthetic events. An action by name goes through
 * centreOf(), which finds the item, scrolls it into view and waits until it rests; the event is
 * then sent to that point of the window, not to the item, so whatever lies on top there receives
 * it. Mouse, wheel and key actions end in settle() before the next step looks at the window.
 * Lookups walk the tree with visitVisible(), and expectations go through waitUntil(), which throws
 * on a timeout.
 */
#include "window/window_driver.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QStyleHints>
#include <QTest>
#include <QtQuick/private/qquickaccessibleattached_p.h>
#include <QtQuick/private/qquickitem_p.h>

#include "core/matrix/mxc_image.h"

namespace ostrel::test {
namespace {

// How long an item must keep its place to count as at rest; screenshots compare grabs four times
// as far apart, 240 ms.
constexpr Duration kStillFor = 60ms;
constexpr int kMaxScreenshotAttempts = 12;
constexpr int kDragSteps = 12;

QStringList namesOf(QQuickItem& item) {
    QStringList names;
    if (const auto* accessible = QQuickAccessibleAttached::attachedProperties(&item))
        names.append(accessible->name());
    if (item.inherits("QQuickText") || item.inherits("QQuickAbstractButton"))
        names.append(item.property("text").toString());
    names.removeAll(QString());
    return names;
}

/// Visits the visible items from the topmost down, until `visit` returns true.
bool visitVisible(QQuickItem& item, const std::function<bool(QQuickItem&)>& visit) {
    // A hidden or fully transparent item rules out its whole subtree; one without a size is merely
    // not visited itself, and its children still are.
    if (!item.isVisible() || item.opacity() == 0) return false;
    if (item.width() > 0 && item.height() > 0 && item.parentItem() && visit(item)) return true;
    QList<QQuickItem*> children = item.childItems();
    // Siblings with the same z are drawn in their order, so a stable sort read backwards gives the
    // topmost first: a, b, c with z values 0, 1, 0 are visited as b, c, a.
    std::ranges::stable_sort(children, {}, &QQuickItem::z);
    return std::any_of(children.rbegin(), children.rend(),
                       [&](QQuickItem* child) { return visitVisible(*child, visit); });
}

/// A list keeps the rows that it has put by for reuse as visible items that are not drawn.
bool isPooledRow(const QQuickItem& item) {
    for (const QQuickItem* ancestor = &item; ancestor; ancestor = ancestor->parentItem()) {
        if (QQuickItemPrivate::get(ancestor)->culled) return true;
    }
    return false;
}

/// A tooltip repeats the name of the control under the pointer.
bool isToolTip(const QQuickItem& item) {
    // This asks the QObject parent, as a popup is no item and parentItem() would not lead to it.
    return item.parent() && item.parent()->inherits("QQuickToolTip");
}

/// The properties of a flickable along one direction.
struct ScrollAxis {
    const char* position;
    const char* origin;
    const char* contentSize;
    const char* marginBefore;
    const char* marginAfter;
};

constexpr ScrollAxis kHorizontal{"contentX", "originX", "contentWidth", "leftMargin", "rightMargin"};
constexpr ScrollAxis kVertical{"contentY", "originY", "contentHeight", "topMargin", "bottomMargin"};

void scrollIntoView(const QQuickItem& item) {
    // Works outwards from the innermost view; the centre is mapped anew for each, as scrolling the
    // one before may have moved the item.
    for (QQuickItem* view = item.parentItem(); view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable")) continue;
        const QPointF centre = item.mapToItem(view, item.boundingRect().center());
        const auto number = [&](const char* property) { return view->property(property).toReal(); };
        // Within the view's bounds: beyond them it would spring back, moving the item after it was found at
        // rest, and the click would meet whatever had come in its place.
        const auto reveal = [&](const ScrollAxis& axis, qreal position, qreal extent) {
            if (position >= 0 && position < extent) return;
            const qreal first = number(axis.origin) - number(axis.marginBefore);
            const qreal last =
                number(axis.origin) + number(axis.contentSize) + number(axis.marginAfter) - extent;
            // Aims to bring the item's centre to the middle of the view. In a view 400 high at
            // contentY 100, a centre at 500 gives 400; if the content is only 650 high, with
            // origin and margins 0, the clamp makes that 250. Content shorter than the view puts
            // `last` before `first`, hence the max, as std::clamp needs ordered bounds.
            const qreal wanted = number(axis.position) + position - extent / 2;
            view->setProperty(axis.position, std::clamp(wanted, first, std::max(first, last)));
        };
        if (number("contentWidth") > view->width()) reveal(kHorizontal, centre.x(), view->width());
        reveal(kVertical, centre.y(), view->height());
    }
}

void pause(Duration duration) {
    (void)eventually([] { return false; }, duration);
}

}  // namespace

WindowDriver::WindowDriver(QQuickWindow& window) : _window(window) {
    if (const auto* view = qobject_cast<QQuickView*>(&window)) {
        // Off, as the handler below reports the warnings itself; those that isUnavailablePicture()
        // picks out are dropped silently.
        view->engine()->setOutputWarningsToStandardError(false);
        connect(view->engine(), &QQmlEngine::warnings, this, [](const QList<QQmlError>& warnings) {
            for (const QQmlError& warning : warnings) {
                if (!isUnavailablePicture(warning))
                    ADD_FAILURE() << "QML: " << warning.toString().toStdString();
            }
        });
    }
}

void WindowDriver::open(QSize size) {
    _window.resize(size);
    _window.show();
    waitUntil("the window to show", [&] { return _window.isExposed(); });
    _window.requestActivate();
    waitUntil("the window to get the focus", [&] { return _window.isActive(); });
}

void WindowDriver::resize(QSize size) {
    _window.resize(size);
    waitUntil("the new size", [&] { return _window.contentItem()->size() == size; });
    waitForFrame();
}

QQuickItem* WindowDriver::find(const QString& name) const {
    QQuickItem* found = nullptr;
    visitVisible(*_window.contentItem(), [&](QQuickItem& item) {
        if (namesOf(item).contains(name) && !isPooledRow(item) && !isToolTip(item)) found = &item;
        return found != nullptr;
    });
    return found;
}

QStringList WindowDriver::visibleNames() const {
    QStringList names;
    visitVisible(*_window.contentItem(), [&](QQuickItem& item) {
        // Unlike find(), this keeps the names in tooltips, so showsPart() can match one.
        if (!isPooledRow(item)) names += namesOf(item);
        return false;
    });
    names.removeDuplicates();
    return names;
}

bool WindowDriver::showsPart(const QString& text) const {
    return !visibleNames().filter(text).isEmpty();
}

QQuickItem& WindowDriver::waitFor(const QString& name) {
    waitUntil(u'"' + name + u'"', [&] { return shows(name); });
    return *find(name);
}

void WindowDriver::waitForPart(const QString& text) {
    waitUntil("a text with \"" + text + u'"', [&] { return showsPart(text); });
}

void WindowDriver::waitUntilGone(const QString& name) {
    waitUntil(u'"' + name + "\" to go", [&] { return !shows(name); });
}

QPoint WindowDriver::centreOf(const QString& name) {
    const auto locate = [&]() -> std::optional<QPoint> {
        const QQuickItem* item = find(name);
        if (!item || !item->isEnabled()) return std::nullopt;
        scrollIntoView(*item);
        return item->mapToScene(item->boundingRect().center()).toPoint();
    };
    std::optional<QPoint> centre;
    // Two sightings must agree: after the first, time passes and a frame is drawn, which also lets
    // any scrolling take effect, and then locate() must give the same point, inside the window. An
    // item that moved, was disabled or vanished in between starts another round.
    waitUntil(u'"' + name + "\" to be enabled and at rest", [&] {
        if (!(centre = locate())) return false;
        pause(kStillFor);
        waitForFrame();
        return centre == locate() && QRect({}, _window.size()).contains(*centre);
    });
    return *centre;
}

void WindowDriver::click(const QString& name, Qt::MouseButton button) {
    clickAt(centreOf(name), button);
}

void WindowDriver::doubleClick(const QString& name) {
    QTest::mouseDClick(&_window, Qt::LeftButton, {}, centreOf(name));
    settle();
}

void WindowDriver::longPress(const QString& name) {
    constexpr auto kBeyondTheHold = 200ms;
    const QPoint position = centreOf(name);
    QTest::mouseMove(&_window, position);
    QTest::mousePress(&_window, Qt::LeftButton, {}, position);
    // With an interval of 800 ms the button is held for one second.
    pause(std::chrono::milliseconds(QGuiApplication::styleHints()->mousePressAndHoldInterval()) +
          kBeyondTheHold);
    QTest::mouseRelease(&_window, Qt::LeftButton, {}, position);
    settle();
}

void WindowDriver::hover(const QString& name) {
    QTest::mouseMove(&_window, centreOf(name));
    settle();
}

void WindowDriver::clickAt(QPoint position, Qt::MouseButton button) {
    QTest::mouseMove(&_window, position);
    QTest::mouseClick(&_window, button, {}, position);
    settle();
}

void WindowDriver::drag(QPoint from, QPoint to) {
    QTest::mousePress(&_window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= kDragSteps; ++step) {
        // Small steps let handlers see the drag distance exceeded and then further movement. From
        // (0, 0) to (120, 60) the first goes to (10, 5), and the twelfth lands exactly on the
        // target.
        QTest::mouseMove(&_window, from + (to - from) * step / kDragSteps, 16);
        settle();
    }
    QTest::mouseRelease(&_window, Qt::LeftButton, {}, to);
    settle();
}

void WindowDriver::scroll(QPoint position, int notches) {
    QWheelEvent event(position, _window.mapToGlobal(position), {},
                      {0, notches * QWheelEvent::DefaultDeltasPerStep}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Moves on the clock from which QTest stamps its mouse events, so that this event is later
    // than those before it.
    event.setTimestamp(QTest::lastMouseTimestamp += 50);
    QCoreApplication::sendEvent(&_window, &event);
    settle();
}

void WindowDriver::type(const QString& text) {
    for (const char32_t character : text.toStdU32String()) {
        // ASCII letters share their code with the upper-case key, 'a' giving Key_A, while the text
        // keeps the case; characters beyond ASCII travel as text alone. Going by code points keeps
        // a surrogate pair in one event.
        const auto key = character < 0x80 ? Qt::Key(QChar::toUpper(character)) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, &_window, key, QString::fromUcs4(&character, 1), Qt::NoModifier);
    }
    settle();
}

void WindowDriver::fill(const QString& name, const QString& text) {
    click(name);
    press(Qt::CTRL | Qt::Key_A);
    // Typing nothing would leave the selected text in place.
    text.isEmpty() ? press(Qt::Key_Delete) : type(text);
}

void WindowDriver::press(QKeyCombination key) {
    QTest::keyClick(&_window, key.key(), key.keyboardModifiers());
    settle();
}

void WindowDriver::screenshot(const QString& name) {
    const QString folder = qEnvironmentVariable("OSTREL_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QImage picture;
    for (int attempt = 0; attempt < kMaxScreenshotAttempts; ++attempt) {
        pause(4 * kStillFor);
        // The first grab is compared with a null picture, so a real one needs a second like it.
        // After twelve rounds, about three seconds, the last is saved even if it still changes.
        if (const QImage previous = std::exchange(picture, _window.grabWindow()); previous == picture) break;
    }
    EXPECT_TRUE(QDir().mkpath(folder) && picture.save(folder + u'/' + name + ".png"));
}

void WindowDriver::waitUntil(const QString& expectation, const std::function<bool()>& condition) {
    if (eventually(condition)) return;
    screenshot("failure");
    throw Error("Waited in vain for " + expectation + ". The window shows: " + visibleNames().join(u" | "));
}

/// Layouts and animations move on only when a frame is drawn.
void WindowDriver::waitForFrame() {
    bool drawn = false;
    // Cuts the connection on return, before the lambda's reference to `drawn` goes stale.
    const QObject context;
    connect(&_window, &QQuickWindow::afterAnimating, &context, [&] { drawn = true; });
    // Asks for a frame, as an idle window draws none. A window that is not exposed ends the wait
    // too, and running out of time is no failure here.
    _window.update();
    (void)eventually([&] { return drawn || !_window.isExposed(); });
}

}  // namespace ostrel::test
