import QtQuick
import Ostrel.Core

// The look of the small controls under a bubble.
PressableScale {
    horizontalPadding: 9
    verticalPadding: 4
    radius: 24
    color: Theme.surface2
    borderColor: Theme.surface4
    pressedScale: 0.92
}
