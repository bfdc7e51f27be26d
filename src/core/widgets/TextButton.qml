import QtQuick
import Ostrel.Core

// A button that is only its label, in `tone`.
LabelledButton {
    id: root

    implicitWidth: Math.max(64, root.implicitContentWidth + root.leftPadding + root.rightPadding)
}
