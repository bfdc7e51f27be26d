import QtQuick
import Ostrel.Core

// The floating action of a page. `text` names it, and is also shown if it is `extended`.
Item {
    id: root

    property string iconName
    property string text
    property bool extended: false

    signal clicked

    implicitWidth: root.extended ? labelled.implicitWidth : 56
    implicitHeight: 56

    Shadow {
        anchors.fill: parent
        radius: 24
        elevation: labelled.down || round.down ? 2 : labelled.hovered || round.hovered ? 6 : 4
    }
    FilledButton {
        id: labelled
        anchors.fill: parent
        visible: root.extended
        text: root.text
        iconName: root.iconName
        horizontalPadding: 20
        pixelSize: Theme.labelLarge.pixelSize
        onClicked: root.clicked()
    }
    IconButton {
        id: round
        anchors.fill: parent
        visible: !root.extended
        text: root.text
        iconName: root.iconName
        iconSize: 24
        iconColor: Theme.accentText
        inkColor: Theme.accentText
        focusColor: Theme.text
        color: Theme.accent
        radius: 24
        onClicked: root.clicked()
    }
}
