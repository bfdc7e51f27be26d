import QtQuick
import Ostrel.Core
import Ostrel.Chat.Base
import Ostrel.Chat.Media

// A silent, looping clip that plays in its bubble.
MediaBox {
    id: root

    required property messageView view

    implicitWidth: gif.box.width
    implicitHeight: gif.box.height
    text: AttachmentStrings.gif
    onClicked: gif.toggle()

    GifController {
        id: gif
        view: root.view
        inView: watcher.inView
    }
    InViewWatcher {
        id: watcher
        anchors.fill: parent
    }
    VideoPoster {
        anchors.fill: parent
        visible: frames.imageRect.width === 0
        controller: VideoController {
            view: root.view
        }
    }
    VideoView {
        id: frames
        anchors.fill: parent
        player: gif.player
        radius: root.radius
    }
    GifBadge {}
}
