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
        id: snack

        // The top of the highest item that the snack must leave clear, such as the composer or a call's
        // controls. Where they lie is read again whenever a snack shows and when the window changes its size.
        readonly property real clearTop: {
            root.overlays.snack;
            root.overlays.snackShown;
            root.width;
            let top = root.height;
            for (const item of root.overlays.snackClearances) {
                if (item.visible && item.width > 0 && item.height > 0)
                    top = Math.min(top, item.mapToItem(root, 0, 0).y);
            }
            return top;
        }

        overlays: root.overlays
        anchors.horizontalCenter: parent.horizontalCenter
        // At the bottom it would cover a sheet's last row.
        y: root.overlays.hasOpenSheet ? 16 : Math.max(16, Math.min(root.height, snack.clearTop) - snack.height - 16)
        width: Math.min(root.width - 32, 560)
    }
}
