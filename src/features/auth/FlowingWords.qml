import QtQuick
import Ostrel.Core

// A stretch of a sentence in a `Flow`: one item for each word, so that the sentence wraps anywhere around its links.
Repeater {
    id: root

    property string text

    model: root.text.match(/\S+\s*/g)

    OstrelText {
        required property string modelData

        text: modelData
        textStyle: Theme.bodySmall
        color: Theme.textSecondary
        Accessible.ignored: true
    }
}
