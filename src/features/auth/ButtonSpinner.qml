import QtQuick
import Ostrel.Core

// Stands in for the label of a primary button while that works.
InlineSpinner {
    anchors.centerIn: parent
    size: 20
    strokeWidth: 2
    color: Theme.accentText
}
