import QtQuick
import Ostrel.Core
import Ostrel.Chat.Composer

ScrollColumn {
    id: root

    required property AttachSheetController controller

    bottomPadding: 8
    Keys.onDownPressed: root.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)

    SheetAction {
        objectName: "attach-dictate"
        visible: root.controller.offersDictation
        iconName: "subtitles"
        text: ComposerStrings.dictate
        subtitle: AttachStrings.dictateHint
        onClicked: root.controller.pickDictation()
    }
    SheetAction {
        iconName: "attach_file"
        text: AttachStrings.file
        subtitle: AttachStrings.fileHint
        onClicked: root.controller.pickFile()
    }
    SheetAction {
        iconName: "place"
        text: AttachStrings.location
        subtitle: AttachStrings.locationHint
        onClicked: root.controller.pickLocation()
    }
    SheetAction {
        iconName: "poll"
        text: AttachStrings.poll
        subtitle: AttachStrings.pollHint
        onClicked: root.controller.pickPoll()
    }
}
