import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Ostrel.Core

// Several lines of input. It grows from `minLines` to `maxLines` and then scrolls; Tab leaves it.
FocusScope {
    id: root

    property alias text: editor.text
    property alias label: frame.label
    property alias placeholderText: frame.placeholderText
    property alias errorText: frame.errorText
    property alias helperText: frame.helperText
    property alias readOnly: editor.readOnly
    property alias font: editor.font
    readonly property alias editor: editor
    property int minLines: 3
    property int maxLines: 5
    property int maxLength: 0
    property bool showsCounter: true
    // Return then sends `submitted`, and Shift+Return breaks the line.
    property bool submitsOnReturn: false

    signal submitted

    implicitWidth: 240
    implicitHeight: Math.min(Math.max(editor.contentHeight, root.minLines * Math.ceil(metrics.height)), root.maxLines * Math.ceil(metrics.height)) + 28 + frame.headroom + frame.footerHeight
    Layout.fillWidth: true

    FontMetrics {
        id: metrics
        font: editor.font
    }
    FieldFrame {
        id: frame
        anchors.fill: parent
        focused: editor.activeFocus
        isEmpty: editor.length === 0 && editor.preeditText === ""
        counterText: root.maxLength > 0 && root.showsCounter ? `${editor.length}/${root.maxLength}` : ""
        firstLineCentre: 14 + metrics.height / 2
    }
    OstrelFlickable {
        anchors.fill: parent
        anchors.topMargin: frame.headroom + 14
        anchors.bottomMargin: frame.footerHeight + 14
        anchors.leftMargin: 16
        anchors.rightMargin: 6

        T.TextArea.flickable: T.TextArea {
            id: editor
            focus: true
            rightPadding: 10
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyLarge.pixelSize
            color: root.enabled ? Theme.text : Theme.textMuted
            selectionColor: Qt.alpha(Theme.accent, 0.4)
            selectedTextColor: Theme.text
            selectByMouse: true

            Accessible.name: root.Accessible.name || root.label || root.placeholderText
            Keys.onTabPressed: editor.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: editor.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
            Keys.onReturnPressed: event => {
                if (root.submitsOnReturn && !(event.modifiers & Qt.ShiftModifier))
                    root.submitted();
                else
                    event.accepted = false;
            }
            Component.onCompleted: WidgetSupport.showEmojiIn(editor)
            onTextChanged: {
                const excess = root.maxLength > 0 ? editor.length - root.maxLength : 0;
                if (excess > 0)
                    editor.remove(Math.max(0, editor.cursorPosition - excess), Math.max(editor.cursorPosition, excess));
            }

            TextEditMenu {
                anchors.fill: parent
                editor: editor
            }
        }
    }
}
