import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Call.Ui

// One participant: the avatar with a ring that swells with the voice, or the shared screen, and the name.
Rectangle {
    id: root

    required property callTileRow row
    required property CallView call
    property bool screen: false
    property bool compact: false
    readonly property bool showsFace: !root.screen && !video.hasFrame
    // The size of the mark that says why nothing of theirs comes through, in its own place above the name:
    // one line, or two where the tile is too narrow for one.
    readonly property real markFontSize: root.compact ? 11 : Theme.labelMedium.pixelSize
    readonly property int markLines: markMetrics.advanceWidth > root.width - 16 - 16 - 18 ? 2 : 1
    readonly property real markHeight: root.markLines * Math.round(root.markFontSize * 1.35) + 6
    // A tile too low for an avatar of 32 pixels above both marks shows that mark in the avatar's place.
    readonly property bool markInPlaceOfFace: root.row.undecryptable && root.showsFace && root.height - nameLabel.height - 8 - root.markHeight - 4 - 20 < 32
    // The avatar is centred in what the marks leave above them, and smaller in a tile too small for it, so
    // that they never overlap.
    readonly property real labelSpace: nameLabel.height + 8 + (undecryptableLabel.visible && !root.markInPlaceOfFace ? undecryptableLabel.height + 4 : 0)
    readonly property real avatarSize: Math.max(16, Math.min(root.compact ? 40 : 84, root.width - 24, root.height - root.labelSpace - 20))
    readonly property color borderColor: root.row.speaking && !root.screen ? Theme.accent : "transparent"
    // The ring swells with the voice: 4 to 14 pixels around the avatar while speaking.
    readonly property real ringSize: root.avatarSize + (root.row.speaking ? 2 * (4 + 10 * Math.max(0, Math.min(1, root.row.audioLevel))) : 0)

    radius: 18
    color: Theme.surface2
    clip: true

    // Explicit animations of plain objects, not Behaviors: a tile that its list has released lives on until it
    // is deleted, when its engine may be gone already, and on Qt 6.4 a Behavior that still runs then writes
    // through its dead interceptor.
    onBorderColorChanged: {
        borderFade.to = root.borderColor;
        borderFade.restart();
    }
    onRingSizeChanged: {
        ringSwell.to = root.ringSize;
        ringSwell.restart();
    }
    Component.onCompleted: {
        frame.border.color = root.borderColor;
        ring.width = root.ringSize;
    }
    ColorAnimation {
        id: borderFade

        target: frame.border
        property: "color"
        duration: 200 * Theme.motion
        easing.type: Easing.OutCubic
    }
    NumberAnimation {
        id: ringSwell

        target: ring
        property: "width"
        duration: 120 * Theme.motion
        easing.type: Easing.OutCubic
    }

    TextMetrics {
        id: markMetrics

        font.family: Theme.fontFamily
        font.pixelSize: root.markFontSize
        font.weight: Theme.labelMedium.weight
        text: CallStrings.cannotDecryptYet
    }
    CallVideoView {
        id: video

        anchors.fill: parent
        call: root.call
        identity: root.row.identity
        screen: root.screen
        mirrored: root.row.isLocal && !root.screen
    }
    Item {
        id: face

        anchors.fill: parent
        anchors.bottomMargin: root.labelSpace
    }
    Rectangle {
        id: ring

        anchors.centerIn: face
        visible: root.showsFace && !root.markInPlaceOfFace
        height: ring.width
        radius: ring.width / 2
        color: root.row.speaking ? Qt.alpha(Theme.accent, 0.35) : "transparent"
    }
    OstrelAvatar {
        anchors.centerIn: face
        visible: root.showsFace && !root.markInPlaceOfFace
        size: root.avatarSize
        displayName: root.row.displayName
        seed: root.row.userId
        source: root.row.avatarUrl
    }
    Icon {
        anchors.centerIn: parent
        visible: root.screen && !video.hasFrame
        name: "screen_share"
        size: root.compact ? 24 : 48
        color: Theme.textMuted
    }
    Rectangle {
        anchors.fill: parent
        visible: !root.row.inMedia
        color: Qt.alpha(Theme.background, 0.35)
    }
    InlineSpinner {
        anchors.centerIn: root.showsFace ? face : root
        visible: !root.row.inMedia
        size: 18
    }
    // The video and the veil are square: their corners outside the rounded shape take the colour of the page
    // behind the tile. The border lies above them, so that it shows around a video too.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -8
        radius: root.radius + 8
        color: "transparent"
        border.width: 8
        border.color: Theme.background
    }
    Rectangle {
        id: frame

        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.width: 2
    }
    // Their key has not come, or fails: they are in the call, but nothing of theirs can be heard or seen.
    Rectangle {
        id: undecryptableLabel

        anchors.left: root.markInPlaceOfFace ? undefined : parent.left
        anchors.bottom: root.markInPlaceOfFace ? undefined : nameLabel.top
        anchors.centerIn: root.markInPlaceOfFace ? face : undefined
        anchors.leftMargin: 8
        anchors.bottomMargin: 4
        // In the avatar's place it takes nearly the tile's width, so that two lines hold the text.
        readonly property real inset: root.markInPlaceOfFace ? 4 : 8

        visible: root.row.undecryptable
        width: Math.min(undecryptable.implicitWidth + 2 * undecryptableLabel.inset, root.width - 2 * undecryptableLabel.inset)
        height: undecryptable.implicitHeight + 6
        radius: 12
        color: Qt.alpha(Theme.background, 0.6)

        // In the avatar's place the icon stands above the text, which takes the whole width.
        GridLayout {
            id: undecryptable

            anchors.centerIn: parent
            width: parent.width - 2 * undecryptableLabel.inset
            columns: root.markInPlaceOfFace ? 1 : 2
            rowSpacing: 2
            columnSpacing: 4

            Icon {
                Layout.alignment: Qt.AlignHCenter
                name: "lock_clock"
                size: 14
                color: Theme.warning
            }
            OstrelText {
                Layout.fillWidth: true
                maximumLineCount: 2
                horizontalAlignment: root.markInPlaceOfFace ? Text.AlignHCenter : Text.AlignLeft
                text: CallStrings.cannotDecryptYet
                textStyle: Theme.labelMedium
                color: Theme.text
                font.pixelSize: root.compact || root.markInPlaceOfFace ? 11 : Theme.labelMedium.pixelSize
            }
        }
    }
    Rectangle {
        id: nameLabel

        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 8
        width: Math.min(label.implicitWidth + 16, root.width - 16)
        height: label.implicitHeight + 6
        radius: 12
        color: Qt.alpha(Theme.background, 0.6)

        RowLayout {
            id: label

            anchors.centerIn: parent
            width: parent.width - 16
            spacing: 4

            Icon {
                visible: root.row.muted && !root.screen
                name: "mic_off"
                size: 14
                color: Theme.danger
            }
            Icon {
                visible: root.screen
                name: "screen_share"
                size: 14
                color: Theme.text
            }
            OstrelText {
                Layout.fillWidth: true
                singleLine: true
                text: root.screen ? root.row.screenName : root.row.name
                textStyle: Theme.labelMedium
                color: Theme.text
                font.pixelSize: root.compact ? 11 : Theme.labelMedium.pixelSize
            }
        }
    }
}
