import QtQuick
import Ostrel.Core
import Ostrel.RoomDetails

// The row of a room's details that exports its chat, the last of their settings card.
SectionRow {
    id: root

    required property ChatExportRows controller

    iconName: "download"
    title: ChatExportStrings.exportChat
    subtitle: ChatExportStrings.exportChatSubtitle
    showChevron: true
    trailing: InlineSpinner {
        visible: root.controller.exporting
    }
    onClicked: root.controller.exportChat()
}
