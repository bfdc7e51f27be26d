#pragma once

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickWindow>

namespace ostrel::bench {

/// Moves the mouse over a window every 20 ms, as a hand would, and measures how long each move waits for the
/// frame that shows its effect. The moves are timed on a thread of their own, so a held UI thread delays
/// them as it delays real input, and the wait counts from the moment the move came.
class InputProbe : public QObject {
public:
    static constexpr auto kInterval = std::chrono::milliseconds(20);

    explicit InputProbe(QQuickWindow& window) : _window(window) {
        connect(&window, &QQuickWindow::beforeSynchronizing, this, &InputProbe::synchronizing,
                Qt::DirectConnection);
        connect(&window, &QQuickWindow::frameSwapped, this, &InputProbe::swapped, Qt::DirectConnection);
        _hand = std::jthread([this](const std::stop_token& stop) {
            for (auto next = Clock::now(); !stop.stop_requested(); next += kInterval) {
                std::this_thread::sleep_until(next);
                QCoreApplication::postEvent(this, new Move(Clock::now()));
            }
        });
    }

    ~InputProbe() override {
        _hand.request_stop();
        _hand.join();
        QCoreApplication::removePostedEvents(this);
    }

    double longestMs() const {
        const std::scoped_lock lock(_mutex);
        return _longestMs;
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() != kMoveType) return QObject::event(event);
        const QPointF at(_window.width() * 0.2, _window.height() * (++_moves % 2 == 0 ? 0.3 : 0.6));
        QMouseEvent move(QEvent::MouseMove, at, _window.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&_window, &move);
        _window.update();
        const std::scoped_lock lock(_mutex);
        _handled.push_back(static_cast<Move*>(event)->came);
        return true;
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kMoveType = QEvent::Type(QEvent::User + 1);

    struct Move : QEvent {
        explicit Move(Clock::time_point came) : QEvent(kMoveType), came(came) {}
        Clock::time_point came;
    };

    // The two run on the render thread, while the UI thread waits or between its frames.
    void synchronizing() {
        const std::scoped_lock lock(_mutex);
        _drawing.insert(_drawing.end(), _handled.begin(), _handled.end());
        _handled.clear();
    }

    void swapped() {
        const auto now = Clock::now();
        const std::scoped_lock lock(_mutex);
        for (const Clock::time_point came : _drawing)
            _longestMs = std::max(_longestMs, std::chrono::duration<double, std::milli>(now - came).count());
        _drawing.clear();
    }

    QQuickWindow& _window;
    int _moves = 0;
    mutable std::mutex _mutex;
    std::vector<Clock::time_point> _handled;
    std::vector<Clock::time_point> _drawing;
    double _longestMs = 0;
    std::jthread _hand;
};

}  // namespace ostrel::bench
