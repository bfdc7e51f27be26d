import QtQuick
import Ostrel.Core

// Plain text that can be selected and copied.
TextEdit {
    id: root

    property textStyle textStyle: Theme.bodyLarge

    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    color: root.textStyle.color
    selectionColor: Qt.alpha(Theme.accent, 0.4)
    selectedTextColor: Theme.text
    font.family: Theme.fontFamily
    font.pixelSize: root.textStyle.pixelSize
    font.weight: root.textStyle.weight

    Accessible.role: Accessible.StaticText
    Accessible.name: root.text
    Component.onCompleted: WidgetSupport.showEmojiIn(root)

    TextEditMenu {
        anchors.fill: parent
        editor: root
    }
}
