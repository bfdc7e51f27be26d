import QtQuick
import Ostrel.Core

// A change of the room or of its members, in one sentence.
OstrelText {
    leftPadding: 32
    rightPadding: 32
    topPadding: 6
    bottomPadding: 6
    horizontalAlignment: Text.AlignHCenter
    maximumLineCount: 4
    textStyle: Theme.bodySmall
    color: Theme.textMuted
}
