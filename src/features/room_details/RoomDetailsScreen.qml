pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.RoomDetails
import Ostrel.People

SettingsPageScaffold {
    id: root

    required property RoomDetailsController controller
    property bool topicExpanded: false

    title: root.controller.found ? RoomDetailsStrings.roomInfo : RoomDetailsStrings.roomDetails
    parentLocation: "/rooms/" + encodeURIComponent(root.controller.roomId)
    actions: IconButton {
        visible: root.controller.found
        iconName: "share"
        text: RoomDetailsStrings.shareRoom
        onClicked: root.controller.share()
    }

    EmptyState {
        Layout.fillWidth: true
        Layout.topMargin: 48
        visible: !root.controller.found
        iconName: "help_outline"
        title: RoomDetailsStrings.roomNotFound
        message: RoomDetailsStrings.roomNotFoundHint

        FilledButton {
            text: RoomDetailsStrings.backToChats
            onClicked: root.controller.backToChats()
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        visible: root.controller.found
        spacing: 0

        // The header.
        Item {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            implicitWidth: 104
            implicitHeight: 104

            Tappable {
                anchors.centerIn: parent
                radius: 48
                padding: 0
                background: null
                text: RoomDetailsStrings.roomPicture
                onClicked: root.controller.openAvatar()

                contentItem: OstrelAvatar {
                    size: 96
                    displayName: root.controller.displayName
                    seed: root.controller.roomId
                    source: root.controller.avatarSource
                }
            }
            Rectangle {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                visible: root.controller.canChangePicture
                width: 32
                height: 32
                radius: 16
                color: Theme.accent

                Icon {
                    anchors.centerIn: parent
                    name: "photo_camera"
                    size: 18
                    color: Theme.accentText
                }
                Tappable {
                    anchors.fill: parent
                    text: RoomDetailsStrings.changePicture
                    background: null
                    onClicked: root.controller.changePicture()
                }
            }
        }
        OstrelText {
            Layout.fillWidth: true
            Layout.topMargin: 12
            horizontalAlignment: Text.AlignHCenter
            text: root.controller.displayName
            textStyle: Theme.headlineSmall
            wrapMode: Text.Wrap
        }
        Tappable {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: parent.width
            Layout.topMargin: 4
            visible: root.controller.address !== ""
            text: RoomDetailsStrings.copyAddress(root.controller.address)
            background: null
            onClicked: root.controller.copyAddress()

            contentItem: RowLayout {
                spacing: 6

                OstrelText {
                    Layout.fillWidth: true
                    text: root.controller.address
                    textStyle: Theme.bodyMedium
                    color: Theme.textSecondary
                    singleLine: true
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                Icon {
                    name: "content_copy"
                    size: 14
                    color: Theme.textMuted
                }
            }
        }
        Flow {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: parent.width
            Layout.topMargin: 12
            spacing: 8

            InfoChip {
                text: root.controller.encrypted ? RoomDetailsStrings.encrypted : RoomDetailsStrings.notEncrypted
                iconName: root.controller.encrypted ? "lock" : "lock_open"
                tone: root.controller.encrypted ? "#34D399" : Theme.textMuted
            }
            InfoChip {
                text: root.controller.memberCountText
                iconName: "group"
            }
        }
        // Unfolding and folding the topic changes its height smoothly.
        Item {
            Layout.fillWidth: true
            Layout.topMargin: 12
            visible: root.controller.topic !== ""
            implicitHeight: topic.implicitHeight
            clip: true

            Behavior on implicitHeight {
                NumberAnimation {
                    duration: 200 * Theme.motion
                    easing.type: Easing.OutCubic
                }
            }

            OstrelText {
                id: topic
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.controller.topic
                textStyle: Theme.bodyMedium
                wrapMode: Text.Wrap
                maximumLineCount: root.topicExpanded ? 1000 : 3
                elide: Text.ElideRight
            }
        }
        TextButton {
            Layout.alignment: Qt.AlignHCenter
            visible: root.controller.topic !== "" && root.controller.longTopic
            text: root.topicExpanded ? RoomDetailsStrings.showLess : RoomDetailsStrings.showMore
            onClicked: root.topicExpanded = !root.topicExpanded
        }

        // The quick actions.
        Flickable {
            id: actionsView
            Layout.fillWidth: true
            Layout.topMargin: 16
            implicitHeight: quickActions.implicitHeight
            contentWidth: quickActions.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Row {
                id: quickActions
                x: Math.max(0, (actionsView.width - quickActions.implicitWidth) / 2)
                spacing: 8

                QuickAction {
                    iconName: root.controller.muted ? "notifications_off" : "notifications_active"
                    text: root.controller.muted ? RoomDetailsStrings.unmute : RoomDetailsStrings.mute
                    active: root.controller.muted
                    onClicked: root.controller.toggleMuted()
                }
                QuickAction {
                    iconName: root.controller.favourite ? "star" : "star_border"
                    text: RoomDetailsStrings.favourite
                    active: root.controller.favourite
                    onClicked: root.controller.toggleFavourite()
                }
                QuickAction {
                    iconName: "search"
                    text: RoomDetailsStrings.search
                    onClicked: root.controller.searchInRoom()
                }
                QuickAction {
                    iconName: "share"
                    text: RoomDetailsStrings.share
                    onClicked: root.controller.share()
                }
            }
        }
        Item {
            implicitHeight: 8
        }

        // People.
        SectionHeader {
            text: RoomDetailsStrings.people
        }
        SectionCard {
            SectionRow {
                iconName: "group"
                title: RoomDetailsStrings.members
                subtitle: root.controller.peopleSubtitle
                onClicked: root.controller.openMembers()

                trailing: Row {
                    spacing: 4

                    Row {
                        // Each ringed avatar starts 19 pixels after the one before it.
                        spacing: 19 - 28

                        Repeater {
                            model: root.controller.avatarStack

                            Rectangle {
                                id: ring
                                required property avatarStackEntry modelData
                                width: 28
                                height: 28
                                radius: 14
                                color: Theme.surface1

                                OstrelAvatar {
                                    anchors.centerIn: parent
                                    size: 24
                                    displayName: ring.modelData.name
                                    seed: ring.modelData.userId
                                    source: ring.modelData.avatarUrl
                                }
                            }
                        }
                    }
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.controller.avatarStack.length > 0
                        name: "chevron_right"
                        color: Theme.textMuted
                    }
                }
            }
        }

        // Settings.
        SectionHeader {
            text: RoomDetailsStrings.settings
        }
        SectionCard {
            Repeater {
                model: root.controller.settingsRows

                DetailsRowTile {
                    id: setting
                    onClicked: root.controller.activateSetting(setting.row.id)
                }
            }
            // The export row, the last of the settings.
            ViewHost {
                Layout.fillWidth: true
                visible: !root.controller.exportRows.isEmpty
                view: root.controller.exportRows
            }
        }
        ViewHost {
            Layout.fillWidth: true
            visible: !root.controller.callRows.isEmpty
            view: root.controller.callRows
        }

        // Media, from the browser of the room's files once it is there.
        SectionHeader {
            visible: !root.controller.mediaGrid.isEmpty
            text: RoomDetailsStrings.mediaFilesLinks

            TextButton {
                visible: root.controller.showsAllMedia
                text: RoomDetailsStrings.showAll
                onClicked: root.controller.openAllMedia()
            }
        }
        ViewHost {
            Layout.fillWidth: true
            visible: !root.controller.mediaGrid.isEmpty
            view: root.controller.mediaGrid
        }

        // Pinned messages.
        SectionHeader {
            visible: root.controller.hasPins
            text: RoomDetailsStrings.pinnedMessages
        }
        Item {
            Layout.fillWidth: true
            visible: root.controller.hasPins && root.controller.pinsLoading
            implicitHeight: 40

            InlineSpinner {
                anchors.centerIn: parent
                size: 18
            }
        }
        SectionCard {
            visible: root.controller.hasPins && !root.controller.pinsLoading && pins.count > 0

            Repeater {
                id: pins
                model: root.controller.pinnedRows

                SectionRow {
                    id: pin
                    required property detailsRow row
                    iconName: "push_pin"
                    tint: Theme.textMuted
                    title: pin.row.title
                    onClicked: root.controller.openPinned(pin.row.id)
                }
            }
        }

        // The danger zone.
        SectionHeader {
            text: RoomDetailsStrings.dangerZone
        }
        SectionCard {
            SectionRow {
                iconName: "logout"
                title: root.controller.dangerTitle
                subtitle: root.controller.dangerSubtitle
                destructive: true
                onClicked: root.controller.leaveOrForget()
            }
        }
    }
}
