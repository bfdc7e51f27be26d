import QtQuick
import Ostrel.Core
import Ostrel.Call.Ui

// The audio output sheet of a machine that has no output to choose.
Item {
    implicitWidth: text.implicitWidth + 32
    implicitHeight: text.implicitHeight + 32

    OstrelText {
        id: text
        x: 16
        y: 16
        width: parent.width - 32
        text: CallStrings.noOutputs
    }
}
