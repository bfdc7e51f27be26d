import QtQuick
import QtQuick.Layouts
import Ostrel.People

// The invite picker: a search whose tapped person is the answer.
Item {
    id: root

    required property UserPicker controller

    // A layout computes its own implicit height, so the sheet's height is set on this item instead.
    implicitHeight: Math.max(260, Math.min(root.Window.height * 0.6, 520))

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        UserSearchField {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            search: root.controller.search
            placeholderText: PeopleStrings.pickerHint
            Accessible.name: PeopleStrings.pickerHint
        }
        UserSearchResults {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            search: root.controller.search
            onTapped: userId => root.controller.pick(userId)
        }
    }
}
