pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.People

PageScaffold {
    id: root

    required property PeopleScreenController controller

    showBack: true
    title: root.controller.multiSelect ? PeopleStrings.createGroup : PeopleStrings.newChat
    actions: IconButton {
        iconName: root.controller.multiSelect ? "person" : "group_add"
        text: root.controller.multiSelect ? PeopleStrings.singleChat : PeopleStrings.selectSeveral
        onClicked: root.controller.toggleMultiSelect()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 4
        spacing: 8

        UserSearchField {
            Layout.fillWidth: true
            Layout.maximumWidth: 720
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            search: root.controller.search
        }
        ListView {
            id: strip
            Layout.fillWidth: true
            Layout.maximumWidth: 720
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            implicitHeight: 40
            visible: strip.count > 0
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            model: root.controller.picked

            delegate: Tappable {
                id: chip
                required property personRow row
                height: 36
                radius: 18
                color: Theme.surface2
                leftPadding: 4
                rightPadding: 10
                text: PeopleStrings.removePerson(chip.row.title)
                onClicked: root.controller.unpick(chip.row.userId)

                contentItem: RowLayout {
                    spacing: 6

                    OstrelAvatar {
                        size: 28
                        displayName: chip.row.title
                        seed: chip.row.userId
                        source: chip.row.avatarUrl
                    }
                    OstrelText {
                        Layout.maximumWidth: 120
                        text: chip.row.title
                        textStyle: Theme.labelLarge
                        singleLine: true
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                    Icon {
                        name: "close"
                        size: 16
                        color: Theme.textSecondary
                    }
                }
            }
        }
        SuggestionsHeader {
            Layout.fillWidth: true
            Layout.maximumWidth: 720
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 28
            search: root.controller.search
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            UserSearchResults {
                anchors.fill: parent
                anchors.leftMargin: Math.max(8, (parent.width - 720) / 2)
                anchors.rightMargin: anchors.leftMargin
                search: root.controller.search
                selecting: root.controller.multiSelect
                onTapped: userId => root.controller.tap(userId)
            }
            Fab {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 16
                visible: root.controller.multiSelect && root.controller.pickedCount > 0
                enabled: !root.controller.creating
                extended: true
                iconName: "group_add"
                text: PeopleStrings.createGroupCount(root.controller.pickedCount)
                onClicked: root.controller.createGroup()
            }
        }
    }
}
