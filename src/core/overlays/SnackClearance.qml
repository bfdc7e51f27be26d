import QtQuick
import Ostrel.Core

// Keeps the snack bar above `item` for as long as both exist, so that a snack never covers it.
QtObject {
    id: root

    required property Item item

    Component.onCompleted: Overlays.keepSnackClearOf(root.item)
    Component.onDestruction: Overlays.releaseSnackClearance(root.item)
}
