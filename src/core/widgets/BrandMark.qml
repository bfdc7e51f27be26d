import QtQuick

// Ostrel's mark.
Image {
    id: root

    property real size: 64

    source: "qrc:/assets/brand/ostrel_mark.svg"
    sourceSize.width: root.size
    sourceSize.height: root.size
}
