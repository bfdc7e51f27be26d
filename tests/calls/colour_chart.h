#pragma once

#include <QList>
#include <QRgb>
#include <QString>

#include "base/json.h"

struct _XDisplay;

namespace ostrel::test {

/// The colour bars of a shared window, from left to right.
extern const QList<QRgb> kChart;

/// Whether a colour that went through a video encoder is still `expected`.
bool nearColour(QRgb seen, QRgb expected);
/// Whether `bars` (as the call peer's reception reports them: [[r, g, b], ...]) are the chart's.
bool barsAreTheChart(JsonView bars);

/// Maps a window titled `title` at (x, y) on the X server, of vertical bars in `colours` from left to right.
unsigned long openBarsWindow(_XDisplay* display, const QString& title, int x, int y, int width, int height,
                             const QList<QRgb>& colours = kChart);

/// A window of the chart on the display that $DISPLAY names, for as long as it lives.
class ChartWindow {
public:
    ChartWindow(const QString& title, int x, int y, int width, int height);
    ~ChartWindow();
    ChartWindow(const ChartWindow&) = delete;
    ChartWindow& operator=(const ChartWindow&) = delete;

private:
    _XDisplay* _display;
};

}  // namespace ostrel::test
