import QtQuick
import Ostrel.Core
import Ostrel.Rooms

// Stands in for the list until the first sync has arrived.
Item {
    clip: true

    Column {
        width: parent.width
        topPadding: 8

        ErrorBanner {
            width: parent.width
            tone: ErrorBanner.Info
            busy: true
            message: RoomsStrings.settingUp
        }
        Repeater {
            model: 7

            RoomTileSkeleton {}
        }
    }
}
