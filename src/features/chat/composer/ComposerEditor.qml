import QtQuick
import QtQuick.Templates as T
import Ostrel.Core
import Ostrel.Chat.Composer

// The field of a `ComposerBar`. It grows to six lines and then scrolls; Tab leaves it.
FocusScope {
    id: root

    required property ComposerField field
    property string hint
    property bool codeMode: false
    readonly property real verticalPadding: Math.max(8, Math.floor((46 - metrics.height) / 2))

    implicitHeight: Math.max(46, Math.min(editor.contentHeight, 6 * Math.ceil(metrics.height)) + 2 * root.verticalPadding)

    FontMetrics {
        id: metrics
        font: editor.font
    }
    OstrelText {
        id: placeholder
        x: 8
        width: root.width - 16
        anchors.verticalCenter: parent.verticalCenter
        visible: editor.length === 0 && editor.preeditText === ""
        text: root.codeMode ? ComposerStrings.codeHint : root.hint
        singleLine: true
        color: Theme.textMuted
        Accessible.ignored: true
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.IBeamCursor
        onPressed: editor.forceActiveFocus()
    }
    OstrelFlickable {
        anchors.fill: parent
        anchors.topMargin: root.verticalPadding
        anchors.bottomMargin: root.verticalPadding

        T.TextArea.flickable: T.TextArea {
            id: editor
            objectName: "composer-field"
            focus: true
            leftPadding: 8
            rightPadding: 8
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            font.family: root.codeMode ? Theme.codeFontFamily : Theme.fontFamily
            font.pixelSize: Theme.bodyLarge.pixelSize
            color: Theme.text
            selectionColor: Qt.alpha(Theme.accent, 0.4)
            selectedTextColor: Theme.text
            cursorDelegate: TextCursor {}
            selectByMouse: true
            persistentSelection: true
            inputMethodHints: Qt.ImhMultiLine | (root.codeMode ? Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase : 0)

            EnterKey.type: ChatPrefsController.prefs.enterToSend ? Qt.EnterKeyDone : Qt.EnterKeyReturn
            Accessible.name: placeholder.text
            Keys.onTabPressed: editor.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: editor.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
            Component.onCompleted: {
                WidgetSupport.showEmojiIn(editor);
                root.field.attach(editor);
            }

            TextEditMenu {
                anchors.fill: parent
                editor: editor
            }
        }
    }
}
