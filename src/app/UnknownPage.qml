import QtQuick
import Ostrel.Core
import Ostrel.App

PageScaffold {
    id: page

    required property UnknownPageController controller

    title: "Ostrel"

    EmptyState {
        anchors.fill: parent
        iconName: "explore_off"
        title: AppStrings.pageNotFound
        message: page.controller.location

        FilledButton {
            text: AppStrings.backToChats
            onClicked: Router.go("/rooms")
        }
    }
}
