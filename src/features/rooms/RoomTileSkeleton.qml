import QtQuick
import Ostrel.Core

Item {
    implicitWidth: 308
    implicitHeight: 82

    ShimmerBox {
        x: 20
        y: 13
        width: 56
        height: 56
        circle: true
    }
    ShimmerBox {
        x: 88
        y: 22
        width: 150
        height: 15
        radius: 6
    }
    ShimmerBox {
        x: 88
        y: 47
        width: 220
        height: 13
        radius: 6
    }
}
