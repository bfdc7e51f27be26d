import QtQuick
import Ostrel.Core

// Plain text in one of the theme's styles, with colour emoji. It wraps, unless it is `singleLine`.
EmojiText {
    id: root

    property textStyle textStyle: Theme.bodyLarge
    property bool singleLine: false

    color: root.textStyle.color
    highlightColor: Theme.accent
    font.family: Theme.fontFamily
    font.pixelSize: root.textStyle.pixelSize
    font.weight: root.textStyle.weight
    font.letterSpacing: root.textStyle.letterSpacing
    lineHeightMode: Text.FixedHeight
    lineHeight: Math.round(root.font.pixelSize * 1.35)
    verticalAlignment: Text.AlignVCenter
    wrapMode: root.singleLine ? Text.NoWrap : Text.Wrap
    elide: root.singleLine || root.maximumLineCount < 1000 ? Text.ElideRight : Text.ElideNone
    maximumLineCount: root.singleLine ? 1 : undefined

    Accessible.role: Accessible.StaticText
    Accessible.name: root.text
}
