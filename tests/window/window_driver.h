#pragma once

#include <QKeySequence>
#include <QQuickItem>
#include <QQuickWindow>

#include "support/await.h"

namespace ostrel::test {

/// Uses a window as a person would: finds things by what they are called, and sends real mouse and key
/// events.
///
/// A name is an item's accessible name or the text that it shows; of several matches the one on top counts.
/// Whatever waits throws when its patience ends, listing what the window shows. Any QML warning fails the
/// test.
class WindowDriver : public QObject {
public:
    explicit WindowDriver(QQuickWindow& window);

    /// Shows the window and gives it the focus.
    void open(QSize size = {1280, 720});
    void resize(QSize size);

    /// The visible item of that name, or null.
    QQuickItem* find(const QString& name) const;
    bool shows(const QString& name) const { return find(name) != nullptr; }
    /// Whether any visible name contains `text`.
    bool showsPart(const QString& text) const;
    QStringList visibleNames() const;

    QQuickItem& waitFor(const QString& name);
    void waitForPart(const QString& text);
    void waitUntilGone(const QString& name);
    void waitForFrame();

    /// Waits until the item is enabled and stands still, scrolls it into view if need be, and clicks its
    /// centre.
    void click(const QString& name, Qt::MouseButton button = Qt::LeftButton);
    void doubleClick(const QString& name);
    /// Holds the left button on its centre until it counts as a long press.
    void longPress(const QString& name);
    void hover(const QString& name);
    void clickAt(QPoint position, Qt::MouseButton button = Qt::LeftButton);
    void drag(QPoint from, QPoint to);
    /// Turns the wheel over `position`; positive notches scroll up.
    void scroll(QPoint position, int notches);
    QPoint centreOf(const QString& name);

    /// Types into whatever has the focus.
    void type(const QString& text);
    /// Clicks the field and replaces its text.
    void fill(const QString& name, const QString& text);
    void press(QKeyCombination key);

    /// Saves NAME.png, once the picture stands still, in the folder that OSTREL_SCREENSHOTS names, if it is
    /// set.
    void screenshot(const QString& name);

    QQuickWindow& window() const { return _window; }

private:
    void waitUntil(const QString& expectation, const std::function<bool()>& condition);

    QQuickWindow& _window;
};

}  // namespace ostrel::test
