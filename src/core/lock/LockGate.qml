import QtQuick
import QtQuick.Templates as T
import Ostrel.Core

// While Ostrel is locked, its children keep their state but can be neither seen nor reached.
FocusScope {
    id: gate

    default property alias content: guarded.data
    readonly property bool locked: LockState.locked

    onLockedChanged: (gate.locked ? lockScreen : guarded).forceActiveFocus()

    FocusScope {
        id: guarded

        anchors.fill: parent
        visible: !gate.locked
        enabled: !gate.locked
        focus: !gate.locked
    }

    ViewHost {
        id: lockScreen

        anchors.fill: parent
        visible: gate.locked
        focus: gate.locked
        view: LockGateController.screen
    }

    // Menus and tooltips live in a layer of the window, above everything else.
    Binding {
        target: gate.T.Overlay.overlay
        property: "opacity"
        value: gate.locked ? 0 : 1
    }
    Binding {
        target: gate.T.Overlay.overlay
        property: "enabled"
        value: !gate.locked
    }
}
