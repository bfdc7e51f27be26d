pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Settings

OstrelListView {
    id: root

    required property LicenceText controller

    implicitHeight: 560
    model: root.controller.paragraphs
    spacing: 12
    bottomMargin: 16
    focus: true
    activeFocusOnTab: true

    delegate: OstrelText {
        required property string modelData

        width: root.width
        leftPadding: 20
        rightPadding: 20
        text: modelData
        textStyle: Theme.bodySmall
        color: Theme.textSecondary
    }
}
