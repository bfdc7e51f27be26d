import QtQuick

// Keeps the pointer from whatever lies behind its parent. The mouse's history buttons pass.
MouseArea {
    anchors.fill: parent
    acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
    hoverEnabled: true
    preventStealing: true
    onWheel: wheel => wheel.accepted = true
}
