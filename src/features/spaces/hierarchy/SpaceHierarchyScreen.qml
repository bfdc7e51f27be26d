pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Spaces

// The rooms that a space lists, joined or to join.
PageScaffold {
    id: root

    required property SpaceHierarchyController controller

    title: root.controller.title
    showBack: true
    actions: [
        IconButton {
            visible: root.controller.isKnown && root.controller.canAddVoiceChannel
            iconName: "voice_chat"
            text: SpacesStrings.createVoiceChannel
            onClicked: root.controller.addVoiceChannel()
        },
        IconButton {
            visible: root.controller.isKnown
            iconName: "logout"
            text: SpacesStrings.leaveSpace
            onClicked: root.controller.leave()
        }
    ]

    InlineSpinner {
        anchors.centerIn: parent
        visible: root.controller.loading
        size: 18
    }
    ErrorBanner {
        anchors.centerIn: parent
        width: Math.min(parent.width, 600)
        horizontalMargin: 20
        visible: root.controller.error !== ""
        message: root.controller.error
    }
    EmptyState {
        anchors.centerIn: parent
        visible: !root.controller.loading && root.controller.error === "" && list.count === 0
        iconName: "workspaces"
        title: SpacesStrings.nothingHere
        message: SpacesStrings.roomsShowUpHere
    }
    OstrelListView {
        id: list
        anchors.fill: parent
        model: root.controller.rows

        delegate: ListTile {
            id: row

            required property hierarchyRow modelData

            width: ListView.view.width
            text: row.modelData.title
            subtitle: row.modelData.topic
            singleLine: true
            // The kind of the entry; a voice channel's says so when the pointer rests on it.
            leading: Icon {
                name: row.modelData.isVoiceChannel ? "volume_up" : row.modelData.isSpace ? "workspaces" : "chat_outlined"
                size: row.modelData.isVoiceChannel ? 24 : 22
                color: Theme.accent
                Accessible.role: Accessible.StaticText
                Accessible.name: row.modelData.isVoiceChannel ? SpacesStrings.voiceChannel : ""

                HoverHandler {
                    id: kindHover
                    enabled: row.modelData.isVoiceChannel
                }
                OstrelToolTip {
                    visible: kindHover.hovered
                    text: SpacesStrings.voiceChannel
                }
            }
            interactive: row.modelData.joined
            onClicked: {
                if (row.modelData.joined)
                    root.controller.open(row.modelData.id);
            }
            onPressAndHold: {
                if (row.modelData.isVoiceChannel)
                    root.controller.showOptions(row.modelData.id);
            }
            below: ViewHost {
                width: parent?.width ?? 0
                view: root.controller.members(row.modelData.id)
            }
            trailing: [
                Icon {
                    visible: row.modelData.joined
                    name: "chevron_right"
                    size: 20
                    color: Theme.textMuted
                },
                TextButton {
                    visible: !row.modelData.joined
                    // While the join runs, a spinner stands in for the caption.
                    text: row.modelData.joining ? "" : CommonStrings.join
                    busy: row.modelData.joining
                    spinnerSize: 16
                    enabled: !row.modelData.joining
                    onClicked: root.controller.join(row.modelData.id)
                }
            ]
        }
    }
}
