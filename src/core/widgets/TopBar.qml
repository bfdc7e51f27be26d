import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// The head of a page: a back button, the title (or `titleContent`) and the `actions`.
Rectangle {
    id: root

    property string title
    property alias titleContent: titleRow.data
    property alias actions: actionRow.data
    property bool showBack: Router.canPop
    property string backIcon: "arrow_back"
    // Switch it off to do something else on `backClicked`.
    property bool navigatesBack: true

    signal backClicked

    implicitHeight: 60
    color: Theme.background
    Layout.fillWidth: true

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: root.showBack ? 8 : 16
        anchors.rightMargin: 8
        spacing: 8

        IconButton {
            visible: root.showBack
            iconName: root.backIcon
            iconColor: Theme.text
            text: CommonStrings.back
            onClicked: {
                root.backClicked();
                if (root.navigatesBack)
                    Router.back();
            }
        }
        OstrelText {
            Layout.fillWidth: true
            visible: !titleRow.visible
            text: root.title
            singleLine: true
            textStyle: Theme.titleLarge
            Accessible.role: Accessible.Heading
        }
        RowLayout {
            id: titleRow
            Layout.fillWidth: true
            visible: titleRow.children.length > 0
        }
        RowLayout {
            id: actionRow
            Layout.fillWidth: false
            spacing: 0
        }
    }
}
