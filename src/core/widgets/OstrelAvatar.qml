import QtQuick
import Ostrel.Core

// A round picture, or initials while there is none. `source` delivers the picture already cut to a circle.
Rectangle {
    id: root

    property string displayName
    property string seed
    property url source
    property real size: 56
    property bool fullResolution: false
    readonly property color senderColor: Theme.senderColorFor(root.seed || root.displayName)

    implicitWidth: root.size
    implicitHeight: root.size
    radius: root.size / 2
    color: picture.opacity === 1 ? "transparent" : Theme.over(root.senderColor, Theme.isDark ? 0.24 : 0.3, Theme.surface2)

    EmojiText {
        anchors.centerIn: parent
        visible: picture.opacity < 1
        text: WidgetSupport.initialsFor(root.displayName || root.seed)
        color: Theme.isDark ? root.senderColor : Theme.over("black", 0.45, root.senderColor)
        font.family: Theme.fontFamily
        font.pixelSize: Math.max(1, Math.round(root.size * 0.38))
        font.weight: Font.DemiBold
        Accessible.ignored: true
    }
    Image {
        id: picture

        // A picture from the cache is there at once, and does not fade in again each time its row is shown.
        property bool wasAwaited: false

        anchors.fill: parent
        source: root.source
        sourceSize.width: root.fullResolution ? 0 : root.size
        sourceSize.height: root.fullResolution ? 0 : root.size
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        opacity: 0

        onStatusChanged: {
            fade.stop();
            picture.opacity = picture.status === Image.Ready && !picture.wasAwaited ? 1 : 0;
            if (picture.status === Image.Ready && picture.wasAwaited)
                fade.start();
            picture.wasAwaited = picture.status === Image.Loading;
        }

        NumberAnimation {
            id: fade
            target: picture
            property: "opacity"
            to: 1
            duration: 200 * Theme.motion
        }
    }
}
