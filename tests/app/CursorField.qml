import QtQuick
import Ostrel.Core

// A field alone, so that nothing else draws while its cursor is watched.
Rectangle {
    color: Theme.background

    TextEdit {
        width: 300
        height: 40
        text: "Blinks"
        color: Theme.text
        cursorDelegate: TextCursor {}
        Accessible.name: "Blinking"
    }
}
