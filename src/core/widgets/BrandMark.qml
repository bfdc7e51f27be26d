import QtQuick

// Ostrel's mark.
Image {
    id: root

    property real size: 64

    source: "qrc:/assets/brand/ostrel_mark.svg"
    sourceSize: Qt.size(root.size, root.size)
}
