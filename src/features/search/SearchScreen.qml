pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Search

PageScaffold {
    id: root

    required property SearchScreenController controller

    showBack: true
    titleContent: OstrelTextField {
        id: field
        boxHeight: 44
        focus: true
        prefixIcon: "search"
        placeholderText: SearchStrings.fieldHint
        text: root.controller.text
        suffix: IconButton {
            visible: field.text !== ""
            compact: true
            iconName: "close"
            text: SearchStrings.clear
            onClicked: root.controller.text = ""
        }

        Keys.forwardTo: [keys]
        onTextChanged: root.controller.text = field.text
    }
    Keys.forwardTo: [keys]

    Item {
        id: keys

        Keys.onDownPressed: results.moveSelection(1)
        Keys.onUpPressed: results.moveSelection(-1)
        Keys.onReturnPressed: root.controller.openSelected()
        Keys.onEnterPressed: root.controller.openSelected()
        Keys.onEscapePressed: Router.back()
        Keys.onTabPressed: event => root.controller.scopeIndex += event.modifiers & Qt.ShiftModifier ? -1 : 1
        Keys.onBacktabPressed: root.controller.scopeIndex -= 1
    }
    SearchScopeChips {
        id: chips
        x: Math.round((root.width - chips.width) / 2)
        width: Math.min(760, root.width)
        controller: root.controller
    }
    SearchResults {
        id: results
        anchors.fill: parent
        anchors.topMargin: chips.height
        rowWidth: chips.width
        controller: root.controller
    }
    EmptyState {
        anchors.fill: results
        visible: root.controller.nothingFound
        iconName: "search_off"
        title: SearchStrings.nothingFound
        message: SearchStrings.nothingFoundHint
    }
}
