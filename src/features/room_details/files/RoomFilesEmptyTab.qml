import QtQuick
import Ostrel.Core

// What an empty tab shows: a spinner while the search may find something yet, then why it is empty.
Item {
    id: root

    property bool searching
    property string iconName
    property string title

    anchors.fill: parent

    InlineSpinner {
        anchors.centerIn: parent
        visible: root.searching
        size: 18
    }
    EmptyState {
        anchors.fill: parent
        visible: !root.searching
        iconName: root.iconName
        title: root.title
    }
}
