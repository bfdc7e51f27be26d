import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Chat.Base
import Ostrel.Chat.Bubbles
import Ostrel.Chat.Threads

// A message with the replies in its thread, and a field to add one.
PageScaffold {
    id: root

    required property ThreadController controller

    showBack: true
    titleContent: ColumnLayout {
        spacing: 0

        OstrelText {
            Layout.fillWidth: true
            text: ChatStrings.thread
            singleLine: true
            textStyle: Theme.titleMedium
            Accessible.role: Accessible.Heading
        }
        OstrelText {
            Layout.fillWidth: true
            text: root.controller.subtitle
            singleLine: true
            textStyle: Theme.bodySmall
        }
    }

    OstrelListView {
        id: list

        // A reader who is at the newest reply stays there as more arrive.
        property bool followsEnd: false
        // A new bubble has its final height only once its frame has been laid out.
        property bool awaitsLayout: false

        function showEnd(): void {
            list.forceLayout();
            list.positionViewAtEnd();
            list.awaitsLayout = true;
        }

        width: parent.width
        anchors.top: parent.top
        anchors.bottom: composer.top
        bottomMargin: 8
        model: root.controller.messages
        delegate: MessageBubble {
            required property messageView row

            width: ListView.view.width
            view: row
        }
        onCountChanged: if (list.followsEnd) list.showEnd()

        Connections {
            target: list.Window.window
            enabled: list.awaitsLayout

            function onAfterAnimating(): void {
                list.awaitsLayout = false;
                list.positionViewAtEnd();
            }
        }
        Connections {
            target: root.controller

            function onOwnReplyAdded(): void {
                list.showEnd();
            }
        }
        Connections {
            target: root.controller.messages

            function onRowsAboutToBeInserted(): void {
                list.followsEnd = list.count > 0 && list.contentY + list.height >= list.originY + list.contentHeight - 1;
            }
        }
    }
    OstrelLoader {
        anchors.fill: list
        active: list.count === 0
        sourceComponent: EmptyState {
            iconName: "forum_outlined"
            title: ChatStrings.threadNotLoaded
            message: ChatStrings.threadNotLoadedBody
        }
    }
    ViewHost {
        id: composer
        width: parent.width
        anchors.bottom: parent.bottom
        focus: true
        view: root.controller.composer
    }
}
