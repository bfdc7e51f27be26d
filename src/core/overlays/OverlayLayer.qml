pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core

// One sheet, dialog or menu on its barrier.
TabFence {
    id: root

    required property Overlays overlays
    required property overlayEntry row
    readonly property bool isOpen: root.row.isOpen
    readonly property bool isTop: root.row.serial === root.overlays.topSerial
    property real presence: 0

    function slideTo(target: real): void {
        slide.to = target;
        slide.restart();
    }

    enabled: root.isOpen
    onIsTopChanged: if (root.isTop) root.focus = true
    onIsOpenChanged: root.slideTo(root.isOpen ? 1 : 0)
    Component.onCompleted: {
        root.focus = root.isTop;
        root.slideTo(root.isOpen ? 1 : 0);
    }
    Keys.onEscapePressed: root.overlays.closeTop()

    NumberAnimation {
        id: slide
        target: root
        property: "presence"
        duration: Theme.reduceMotion ? 1 : !root.row.isSheet ? 150 : root.isOpen ? 250 : 200
        easing.type: Easing.OutCubic
        onFinished: if (!root.isOpen) root.overlays.release(root.row.serial)
    }
    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: root.row.isMenu ? 0 : 0.55 * root.presence

        InputShield {
            onClicked: root.overlays.closeTop()
        }
    }
    OstrelLoader {
        anchors.fill: parent
        focus: true
        sourceComponent: root.row.isSheet ? sheet : dialog
    }

    Component {
        id: sheet

        OstrelBottomSheet {
            focus: true
            title: root.row.title
            view: root.row.view
            presence: root.presence
            onDraggedAway: root.overlays.closeTop()
        }
    }
    Component {
        id: dialog

        FocusScope {
            id: area

            readonly property real margin: root.row.isFullWindow ? 0 : root.row.isMenu ? 8 : 24

            focus: true
            opacity: root.presence

            InputShield {
                anchors.fill: host
            }
            ViewHost {
                id: host
                x: Math.round(root.row.isMenu ? Math.min(root.row.position.x, area.width - area.margin - host.width) : (area.width - host.width) / 2)
                y: Math.round(root.row.isMenu ? Math.min(root.row.position.y, area.height - area.margin - host.height) : (area.height - host.height) / 2)
                width: root.row.isFullWindow ? area.width : Math.min(host.implicitWidth, area.width - 2 * area.margin)
                height: root.row.isFullWindow ? area.height : Math.min(host.implicitHeight, area.height - 2 * area.margin)
                focus: true
                view: root.row.view
            }
        }
    }
}
