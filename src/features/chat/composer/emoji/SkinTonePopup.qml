pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Ostrel.Core

// The skin tones of an emoji, side by side above it.
T.Popup {
    id: root

    required property var variants
    // A popup lies above the app lock, so it must not outlast the item that it belongs to.
    readonly property bool isReachable: root.parent !== null && root.parent.visible && root.parent.enabled

    signal chosen(string text)

    x: root.parent ? (root.parent.width - root.implicitWidth) / 2 : 0
    y: -root.implicitHeight
    implicitWidth: 44 * root.variants.length + 2 * root.padding
    implicitHeight: 44 + 2 * root.padding
    margins: 8
    padding: 6
    modal: true
    dim: false
    focus: true

    onIsReachableChanged: if (!root.isReachable) root.close()

    contentItem: ListView {
        orientation: ListView.Horizontal
        interactive: false
        keyNavigationEnabled: true
        focus: true
        model: root.variants

        delegate: Tappable {
            id: variant

            required property string modelData

            width: 44
            height: 44
            radius: 12
            text: variant.modelData
            borderColor: variant.activeFocus ? Theme.accent : "transparent"
            onClicked: root.chosen(variant.text)

            contentItem: EmojiGlyph {
                text: variant.text
            }
        }
    }
    background: Rectangle {
        radius: 18
        color: Theme.surface2
        border.color: Theme.surface4
    }
}
