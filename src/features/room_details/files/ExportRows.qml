import QtQuick
import Ostrel.Core
import Ostrel.RoomDetails

// The row of a room's details that exports its chat.
SectionCard {
    id: root

    required property ChatExportRows controller

    SectionRow {
        iconName: "download"
        title: ChatExportStrings.exportChat
        subtitle: ChatExportStrings.exportChatSubtitle
        showChevron: true
        trailing: InlineSpinner {
            visible: root.controller.exporting
        }
        onClicked: root.controller.exportChat()
    }
}
