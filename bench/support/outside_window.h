#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <QString>

#include "base/clock.h"

namespace ostrel::bench {

/// A connection of its own to the display, which watches one window's drawing.
struct DisplayConnection;

/// The window of another process on this display, used as a person would: keys through XTest, and what it
/// draws seen as damage to the window. Each object has a connection of its own to the display.
class OutsideWindow {
public:
    /// Waits until the process has mapped a window; throws if it does not within `patience`.
    static std::unique_ptr<OutsideWindow> find(qint64 processId, Duration patience);
    ~OutsideWindow();

    /// Types printable ASCII, with Shift where the keyboard needs it.
    void type(const QString& text);
    void pressReturn();
    void pressTab();
    /// Waits until the window has drawn nothing for `quiet`; throws if that does not come within `patience`.
    /// Returns when it last drew meanwhile, if it did. What it drew before the call counts as drawn at the
    /// call.
    std::optional<std::chrono::steady_clock::time_point> waitUntilStill(Duration quiet, Duration patience);

    unsigned long id() const { return _window; }

private:
    OutsideWindow(std::unique_ptr<DisplayConnection> connection, unsigned long window);
    void press(unsigned long keySymbol);

    std::unique_ptr<DisplayConnection> _connection;
    unsigned long _window;
};

/// Moves the pointer over a window every 20 ms from outside its process, as a hand would, and measures how
/// long each move waits for the window's next frame. Each move also asks the window to draw the pixel under
/// the pointer again (an expose, as when something above it goes away), so that a move over a spot that
/// has no hover effect still has a frame to wait for. The process handles its window's events in order, so
/// that frame comes once it has taken the move in: a held UI thread delays it as it delays real input. Qt
/// Quick draws an exposed window at once, and its UI thread waits for that frame: other figures are measured
/// without the probe.
class OutsideInputProbe {
public:
    static constexpr auto kInterval = std::chrono::milliseconds(20);

    explicit OutsideInputProbe(const OutsideWindow& window);
    ~OutsideInputProbe();

    double longestMs() const;

private:
    void move(const std::stop_token& stop, DisplayConnection& connection, unsigned long window);

    mutable std::mutex _mutex;
    double _longestMs = 0;
    std::jthread _hand;
};

}  // namespace ostrel::bench
