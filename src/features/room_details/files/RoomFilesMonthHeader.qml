import QtQuick
import Ostrel.Core

// The month above its photos, files or links.
OstrelText {
    leftPadding: 16
    rightPadding: 16
    topPadding: 16
    bottomPadding: 8
    singleLine: true
    textStyle: Theme.titleSmall
    font.weight: Font.Bold
    color: Theme.textSecondary
    Accessible.role: Accessible.Heading
}
