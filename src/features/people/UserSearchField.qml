import QtQuick
import Ostrel.Core
import Ostrel.People

// The search field of a people search. It starts empty and takes the focus.
OstrelTextField {
    id: root

    required property UserSearchController search

    placeholderText: root.search.hint
    prefixIcon: "search"
    text: root.search.text
    inputMethodHints: Qt.ImhNoPredictiveText
    Accessible.name: root.search.hint
    Component.onCompleted: root.forceActiveFocus()
    onTextEdited: root.search.text = root.text

    suffix: IconButton {
        visible: root.text !== ""
        iconName: "close"
        compact: true
        text: PeopleStrings.clear
        onClicked: root.search.clear()
    }
}
