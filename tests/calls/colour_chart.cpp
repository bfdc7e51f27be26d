/*
 * Draws a row of colour bars into an X11 window and later judges whether the colours that came
 * back from a call are still those bars. Drawing and judging share kChart, so bar order and
 * colours agree on both ends.
 */
#include "calls/colour_chart.h"

#include <X11/Xlib.h>

namespace ostrel::test {

const QList<QRgb> kChart{0xebebeb, 0xebeb10, 0x10ebeb, 0x10eb10, 0xeb10eb, 0xeb1010, 0x1010eb, 0x101010};

bool nearColour(QRgb seen, QRgb expected) {
    // Channels of the chart are either 16 or 235, which is 219 apart, so a drift of up to 39
    // passes without one bar being taken for another.
    constexpr int kTolerance = 40;
    return std::abs(qRed(seen) - qRed(expected)) < kTolerance &&
           std::abs(qGreen(seen) - qGreen(expected)) < kTolerance &&
           std::abs(qBlue(seen) - qBlue(expected)) < kTolerance;
}

bool barsAreTheChart(JsonView bars) {
    if (bars.size() != kChart.size()) return false;
    for (qsizetype bar = 0; bar < kChart.size(); ++bar) {
        const JsonView seen = bars.at(bar);
        if (!nearColour(qRgb(seen.at(0).toInt(), seen.at(1).toInt(), seen.at(2).toInt()), kChart[bar]))
            return false;
    }
    return true;
}

unsigned long openBarsWindow(_XDisplay* display, const QString& title, int x, int y, int width, int height,
                             const QList<QRgb>& colours) {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, unsigned(width),
                                              unsigned(height), 0, 0, 0);
    XStoreName(display, window, title.toUtf8().constData());
    XMapWindow(display, window);
    XSync(display, False);
    const GC gc = XCreateGC(display, window, 0, nullptr);
    for (qsizetype bar = 0; bar < colours.size(); ++bar) {
        XSetForeground(display, gc, colours[bar] & 0xffffff);
        // Both edges are derived from the full width, so rounding leaves no gap: at width 100 the
        // first bars span 0 to 12 and 12 to 25.
        const int left = int(bar * width / colours.size());
        const int right = int((bar + 1) * width / colours.size());
        XFillRectangle(display, window, gc, left, 0, unsigned(right - left), unsigned(height));
    }
    XFreeGC(display, gc);
    XSync(display, False);
    return window;
}

ChartWindow::ChartWindow(const QString& title, int x, int y, int width, int height)
    : _display(XOpenDisplay(nullptr)) {
    if (!_display) qFatal("the X server of $DISPLAY cannot be reached");
    openBarsWindow(_display, title, x, y, width, height);
}

// Closing the connection also destroys the window made on it, which is why its id need not be
// kept.
ChartWindow::~ChartWindow() {
    XCloseDisplay(_display);
}

}  // namespace ostrel::test
