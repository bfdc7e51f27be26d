import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Ostrel.Core

// One line of input. `suffix` takes icon buttons; `maxLength` is a limit with a visible counter.
T.TextField {
    id: root

    property alias label: frame.label
    property alias errorText: frame.errorText
    property alias errorLines: frame.errorLines
    property alias helperText: frame.helperText
    property alias radius: frame.radius
    property alias fillColor: frame.color
    property string prefixIcon
    property string prefixText
    property alias suffix: suffixRow.data
    property bool obscured: false
    property bool revealable: false
    property bool revealed: false
    property int maxLength: 0
    property real boxHeight: Math.round(root.font.pixelSize * 1.35) + 28
    readonly property real boxCentre: frame.headroom + (root.height - frame.headroom - frame.footerHeight) / 2

    implicitWidth: 240
    implicitHeight: root.boxHeight + frame.headroom + frame.footerHeight
    topPadding: frame.headroom
    bottomPadding: frame.footerHeight
    leftPadding: 16 + prefixRow.width
    rightPadding: Math.max(16, trailing.width + 8)
    verticalAlignment: TextInput.AlignVCenter
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyLarge.pixelSize
    color: root.enabled ? Theme.text : Theme.textMuted
    selectionColor: Qt.alpha(Theme.accent, 0.4)
    selectedTextColor: Theme.text
    selectByMouse: true
    echoMode: root.obscured && !root.revealed ? TextInput.Password : TextInput.Normal
    passwordCharacter: "•"
    inputMethodHints: root.obscured ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase : Qt.ImhNone
    maximumLength: root.maxLength > 0 ? root.maxLength : 32767

    Layout.fillWidth: true
    Accessible.name: root.label || root.placeholderText
    Accessible.description: root.errorText || root.helperText
    Component.onCompleted: WidgetSupport.showEmojiIn(root)

    background: FieldFrame {
        id: frame
        focused: root.activeFocus
        isEmpty: root.length === 0 && root.preeditText === ""
        placeholderText: root.placeholderText
        counterText: root.maxLength > 0 ? `${root.length}/${root.maxLength}` : ""
        textInset: root.leftPadding
        endInset: root.rightPadding
    }

    TextEditMenu {
        anchors.fill: parent
        editor: root
        secret: root.echoMode !== TextInput.Normal
    }
    Row {
        id: prefixRow
        x: 16
        y: root.boxCentre - prefixRow.height / 2
        width: prefixRow.visible ? prefixRow.implicitWidth : 0
        visible: root.prefixIcon !== "" || root.prefixText !== ""

        Icon {
            width: 32
            visible: root.prefixIcon !== ""
            name: root.prefixIcon
            transform: Translate {
                x: -6
            }
        }
        OstrelText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.prefixText
            color: Theme.textSecondary
        }
    }
    RowLayout {
        id: trailing
        x: root.width - trailing.width - 4
        y: root.boxCentre - trailing.height / 2
        spacing: 0

        RowLayout {
            id: suffixRow
            spacing: 0
        }
        IconButton {
            visible: root.obscured && root.revealable
            iconName: root.revealed ? "visibility_off" : "visibility"
            text: root.revealed ? CommonStrings.hidePassword : CommonStrings.showPassword
            onClicked: root.revealed = !root.revealed
        }
    }
}
