pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Base
import Ostrel.Chat.Html

// The formatted text of a message, with a control over each link, mention, spoiler and piece of code.
HtmlView {
    id: root

    objectName: "selectableText"
    color: Theme.text
    lineHeight: 1.35
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyLarge.pixelSize
    Accessible.role: Accessible.StaticText
    Accessible.name: root.readableText

    Repeater {
        model: root.hotspots

        OstrelLoader {
            id: hotspot

            required property htmlHotspot row

            x: hotspot.row.rect.x
            y: hotspot.row.rect.y
            width: hotspot.row.rect.width
            height: hotspot.row.rect.height
            visible: hotspot.row.generation === root.hotspotGeneration
            sourceComponent: hotspot.row.isCodeBlock ? codeBlock : span

            Component {
                id: span

                Item {
                    id: target

                    function activate(): void {
                        root.activate(hotspot.row);
                    }

                    activeFocusOnTab: !hotspot.row.isContinuation
                    Accessible.role: hotspot.row.isSpoiler ? Accessible.Button : Accessible.Link
                    Accessible.name: hotspot.row.isSpoiler ? BubbleStrings.spoiler : hotspot.row.label
                    Accessible.onPressAction: target.activate()
                    Keys.onReturnPressed: target.activate()
                    Keys.onSpacePressed: target.activate()

                    FocusRing {
                        radius: 6
                        visible: target.activeFocus
                    }
                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: target.activate()
                    }
                }
            }
            Component {
                id: codeBlock

                CodeBlock {
                    contentWidth: hotspot.row.contentWidth
                    onScrolled: offset => root.scrollCode(hotspot.row, offset)
                    onCopyRequested: root.activate(hotspot.row)
                }
            }
        }
    }
}
