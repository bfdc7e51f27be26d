import QtQuick
import Ostrel.Core

// A tooltip for a loader to make while it is wanted, since a popup for every row would be too dear.
Item {
    property alias text: tip.text

    OstrelToolTip {
        id: tip
        Component.onCompleted: tip.visible = true
    }
}
