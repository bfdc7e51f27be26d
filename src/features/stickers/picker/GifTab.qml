import QtQuick
import Ostrel.Core
import Ostrel.Stickers

// Asks for consent, and then searches the GIF services.
FocusScope {
    id: root

    required property GifTabController controller

    Component.onCompleted: root.controller.activate()

    EmptyState {
        anchors.fill: parent
        visible: !GifPrefsController.prefs.enabled
        iconName: "gif_box_outlined"
        title: StickerStrings.searchGifsOnline
        message: StickerStrings.gifPrivacy

        FilledButton {
            text: StickerStrings.turnOn
            onClicked: GifPrefsController.setEnabled(true)
        }
    }
    GifSearch {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        visible: GifPrefsController.prefs.enabled
        focus: GifPrefsController.prefs.enabled
        controller: root.controller
    }
}
