pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core

// Gives the `TextInput` or `TextEdit` that it fills the usual menu on a right click.
MouseArea {
    id: root

    required property var editor
    property bool secret: false
    readonly property bool canCopy: !root.secret && root.editor.selectedText !== ""

    acceptedButtons: Qt.RightButton
    cursorShape: Qt.IBeamCursor

    onClicked: {
        root.editor.forceActiveFocus();
        root.editor.persistentSelection = true;
        menu.active = true;
        (menu.item as OstrelMenu).popup();
    }

    OstrelLoader {
        id: menu
        active: false
        sourceComponent: OstrelMenu {
            parent: root
            onClosed: root.editor.persistentSelection = false

            OstrelMenuItem {
                text: CommonStrings.cut
                enabled: root.canCopy && !root.editor.readOnly
                onTriggered: root.editor.cut()
            }
            OstrelMenuItem {
                text: CommonStrings.copy
                enabled: root.canCopy
                onTriggered: root.editor.copy()
            }
            OstrelMenuItem {
                text: CommonStrings.paste
                enabled: root.editor.canPaste
                onTriggered: root.editor.paste()
            }
            OstrelMenuItem {
                text: CommonStrings.selectAll
                onTriggered: root.editor.selectAll()
            }
        }
    }
}
