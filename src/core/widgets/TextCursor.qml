import QtQuick
import Ostrel.Core

// The cursor of a text field, as its `cursorDelegate`: it blinks only for a while after each change (see
// `CursorBlink`). The field places it and sets its height; its colour is that of the text.
Rectangle {
    id: root

    width: 1
    color: Theme.text
    visible: blink.isLit

    CursorBlink {
        id: blink
        editor: root.parent
    }
}
