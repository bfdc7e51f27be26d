import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// Every shared component, for the eye.
PageScaffold {
    title: "Gallery 🎨"
    showBack: true
    actions: IconButton {
        iconName: "more_vert"
        text: "More"
        onClicked: menu.open()

        OstrelMenu {
            id: menu

            OstrelMenuItem { iconName: "sort"; text: "By name"; selected: true }
            OstrelMenuItem { iconName: "delete"; text: "Delete"; destructive: true }
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ScrollColumn {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            padding: 16
            spacing: 10

            OstrelText { text: "Headline"; textStyle: Theme.headlineLarge }
            OstrelText { Layout.fillWidth: true; text: "<b>Plain</b> ❤️ 1️⃣ 👩🏽‍💻 🇩🇪 © 123 and so on, far beyond the end of this line"; singleLine: true }
            SelectableText { Layout.fillWidth: true; text: "Selectable 👍"; textStyle: Theme.bodyMedium }
            FilledButton { text: "Filled"; iconName: "send" }
            FilledButton { text: "Busy"; busy: true; enabled: false }
            OutlinedButton { text: "Outlined" }
            RowLayout {
                TextButton { text: "Text" }
                TonalButton { text: "Tonal" }
                Chip { text: "Chip" }
                Chip { text: "Selected"; selected: true }
            }
            OstrelTextField { label: "Name"; text: "Kim ❤️ 1️⃣"; prefixIcon: "person"; maxLength: 40 }
            OstrelTextField { label: "Password"; text: "secret"; obscured: true; revealable: true; errorText: "Wrong password" }
            OstrelTextField { placeholderText: "Hint" }
            OstrelTextArea { label: "Topic"; text: "Two\nlines ❤️" }
            RowLayout {
                OstrelSwitch { text: "On"; checked: true }
                OstrelSwitch { text: "Off" }
                OstrelCheckBox { text: "Check"; checked: true }
                OstrelRadio { text: "Radio"; checked: true }
            }
            OstrelSlider { value: 0.4; Accessible.name: "Slider" }
        }
        ScrollColumn {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1

            StatusCard {
                iconName: "sync"
                title: "Catching up"
                message: "Fetching what you missed"
                trailingText: "40 %"
                showProgress: true
                progress: 0.4
                actionLabel: "Details"
                dismissible: true
            }
            ErrorBanner { message: "Something failed"; retryable: true; dismissible: true }
            ErrorBanner { message: "No connection"; tone: ErrorBanner.Warning }
            ErrorBanner { message: "Reconnecting"; tone: ErrorBanner.Info; busy: true }
            EmptyState {
                iconName: "forum_outlined"
                title: "No chats yet"
                message: "Start one with the button below."

                FilledButton { text: "New chat"; compact: true }
            }
        }
        ScrollColumn {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            padding: 16
            spacing: 12

            RowLayout {
                OstrelAvatar { displayName: "Anna Berg" }
                OstrelAvatar { seed: "@kim:server"; size: 40 }
                UnreadBadge { count: 3 }
                UnreadBadge { count: 250; muted: true }
                UnreadBadge { count: 1; dot: true }
                InlineSpinner {}
                PulsingDot {}
            }
            ShimmerBox { Layout.fillWidth: true; implicitHeight: 40; radius: 12 }
            OstrelProgressBar { value: 0.6 }
            Card {
                padding: 0

                ListTile { iconName: "palette"; text: "Appearance"; subtitle: "Navy, blue"; trailing: Icon { name: "chevron_right" } }
                Divider {}
                ListTile { iconName: "logout"; text: "Sign out"; destructive: true }
            }
            ListTile { text: "Selected row"; selected: true; leading: OstrelAvatar { displayName: "Team"; size: 36 } }
            PressableScale { padding: 12; radius: 12; color: Theme.ownBubble; contentItem: OstrelText { text: "Pressable" } }
            RowLayout {
                Fab { iconName: "edit"; text: "Write" }
                Fab { iconName: "add"; text: "Extended"; extended: true }
            }
        }
    }
}
