import QtQuick
import Ostrel.Core

OstrelText {
    leftPadding: 20
    rightPadding: 20
    topPadding: 14
    bottomPadding: 6
    singleLine: true
    textStyle: Theme.labelSmall
    font.capitalization: Font.AllUppercase
    font.letterSpacing: 0.9
    Accessible.role: Accessible.Heading
}
