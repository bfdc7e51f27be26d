import QtQuick
import Ostrel.Core

// One emoji at the size at which it is picked.
EmojiText {
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    font.family: Theme.fontFamily
    font.pixelSize: 26
    Accessible.ignored: true
}
