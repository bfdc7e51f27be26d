import QtQuick
import Ostrel.Core

// A button on a tint of its `tone`.
LabelledButton {
    id: root

    horizontalPadding: 16
    color: root.enabled ? Qt.alpha(root.tone, 0.18) : Theme.surface3
}
