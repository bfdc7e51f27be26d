pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

// The keywords as chips, and a field to add one. What is typed is added trimmed, and once.
Card {
    id: root

    // The texts, in their order.
    required property var keywords

    signal add(keyword: string)
    signal remove(keyword: string)

    /// Puts a keyword back into the field, as after a refused write.
    function offer(keyword: string): void {
        field.text = keyword;
    }

    function submit(): void {
        const keyword = field.text.trim();
        if (keyword === "" || !root.enabled)
            return;
        field.clear();
        if (!root.keywords.includes(keyword))
            root.add(keyword);
    }

    spacing: 12

    OstrelText {
        Layout.fillWidth: true
        visible: chips.count === 0
        text: NotificationSettingsStrings.noKeywords
        textStyle: Theme.bodyMedium
        color: Theme.textMuted
    }
    Flow {
        id: flow
        Layout.fillWidth: true
        visible: chips.count > 0
        spacing: 8

        Repeater {
            id: chips
            model: root.keywords

            Rectangle {
                id: chip

                required property string modelData

                width: Math.min(flow.width, Math.ceil(content.implicitWidth) + 16)
                height: content.implicitHeight + 4
                radius: 18
                color: chip.enabled ? Theme.surface2 : Theme.surface1
                border.color: Theme.surface4

                RowLayout {
                    id: content
                    x: 13
                    y: 2
                    width: chip.width - 16
                    spacing: 2

                    OstrelText {
                        Layout.fillWidth: true
                        text: chip.modelData
                        textStyle: Theme.labelLarge
                        color: chip.enabled ? Theme.textSecondary : Theme.textMuted
                    }
                    IconButton {
                        compact: true
                        iconName: "close"
                        text: NotificationSettingsStrings.removeKeyword(chip.modelData)
                        onClicked: root.remove(chip.modelData)
                    }
                }
            }
        }
    }
    Item {
        id: input

        readonly property bool fitsOneLine: input.width >= 260 * Theme.fontScale

        Layout.fillWidth: true
        implicitHeight: Math.max(field.height, addButton.y + addButton.height)

        OstrelTextField {
            id: field
            width: input.fitsOneLine ? addButton.x - 8 : input.width
            placeholderText: NotificationSettingsStrings.keywordHint
            prefixIcon: "tag"
            EnterKey.type: Qt.EnterKeyDone
            onAccepted: root.submit()
        }
        IconButton {
            id: addButton
            x: input.width - addButton.width
            y: input.fitsOneLine ? (field.height - addButton.height) / 2 : field.height + 8
            iconName: "add"
            iconColor: Theme.accentText
            color: root.enabled ? Theme.accent : Theme.surface3
            focusColor: Theme.text
            text: NotificationSettingsStrings.addKeyword
            onClicked: root.submit()
        }
    }
}
