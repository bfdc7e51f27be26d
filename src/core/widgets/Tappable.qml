import QtQuick
import QtQuick.Templates as T
import Ostrel.Core

// The base of everything that can be pressed: feedback for hover and press, a visible focus, Space and Enter.
// `secondaryClicked` is the right mouse button, the menu key and Shift+F10.
T.AbstractButton {
    id: root

    property real radius: 0
    property color color: "transparent"
    property color inkColor: Theme.text
    property color borderColor: "transparent"
    property color focusColor: Theme.accent
    property bool showsFocus: root.visualFocus
    // Where in the window the last secondary click was.
    property point secondaryPosition

    signal secondaryClicked

    function activate(): void {
        if (root.checkable) {
            root.toggle();
            root.toggled();
        }
        root.clicked();
    }

    implicitWidth: root.implicitContentWidth + root.leftPadding + root.rightPadding
    implicitHeight: root.implicitContentHeight + root.topPadding + root.bottomPadding
    hoverEnabled: root.enabled
    focusPolicy: Qt.TabFocus

    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.onPressAction: root.activate()

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true;
            root.activate();
        } else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier)) {
            event.accepted = true;
            root.secondaryPosition = root.mapToItem(null, root.width / 2, root.height / 2);
            root.secondaryClicked();
        }
    }

    background: Rectangle {
        radius: root.radius
        color: Qt.tint(root.color, Qt.alpha(root.inkColor, root.down ? 0.12 : root.hovered || root.showsFocus ? 0.06 : 0))
        border.width: root.showsFocus ? 2 : root.borderColor.a > 0 ? 1 : 0
        border.color: root.showsFocus ? root.focusColor : root.borderColor
    }

    // Not a TapHandler: with one, Qt 6.4 gives the button itself every mouse button.
    MouseArea {
        z: -1
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: mouse => {
            root.secondaryPosition = root.mapToItem(null, mouse.x, mouse.y);
            root.secondaryClicked();
        }
    }
}
