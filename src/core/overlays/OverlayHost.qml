pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core

// Shows what `Overlays` holds. It lies over the pages and under the app lock, which hides and disables it.
Item {
    id: root

    property Overlays overlays: Overlays
    readonly property bool wantsFocus: root.overlays.hasOpen && root.enabled && root.visible
    property Item returnFocus

    onWantsFocusChanged: {
        if (root.wantsFocus) {
            root.returnFocus = root.returnFocus ?? root.Window.activeFocusItem;
            layers.forceActiveFocus();
        } else if (!root.overlays.hasOpen) {
            const heldFocus = layers.activeFocus;
            layers.focus = false;
            if (heldFocus && root.returnFocus)
                root.returnFocus.forceActiveFocus();
            root.returnFocus = null;
        }
    }

    FocusScope {
        id: layers
        anchors.fill: parent

        Repeater {
            model: root.overlays.entries

            OverlayLayer {
                overlays: root.overlays
                anchors.fill: parent
            }
        }
    }
    SnackBar {
        overlays: root.overlays
        anchors.horizontalCenter: parent.horizontalCenter
        // At the bottom it would cover a sheet's last row.
        y: root.overlays.hasOpenSheet ? 16 : root.height - height - 16
        width: Math.min(root.width - 32, 560)
    }
}
