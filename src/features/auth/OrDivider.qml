import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Auth

RowLayout {
    spacing: 12
    Layout.topMargin: 20
    Layout.bottomMargin: 20

    Divider {}
    OstrelText {
        text: AuthStrings.orWord
        textStyle: Theme.bodySmall
    }
    Divider {}
}
