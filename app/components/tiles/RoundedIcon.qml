import QtQuick
import Brelo.Ui

// A symbol in `color` on a circle of `backgroundColor`, `insets` around it; without a symbol
// the circle shows empty.
Item {
    id: rounded
    property int icon: 0
    property real size: 20
    property color color: Theme.colors.onPrimary
    property color backgroundColor: Theme.colors.primary
    property real insets: 0

    implicitWidth: size + 2 * insets
    implicitHeight: size + 2 * insets
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        objectName: "roundedIconCircle"
        anchors.fill: parent
        radius: width / 2
        color: rounded.backgroundColor
    }
    Icon {
        objectName: "roundedIconGlyph"
        visible: rounded.icon !== 0
        x: rounded.insets
        y: rounded.insets
        code: rounded.icon
        size: rounded.size
        color: rounded.color
    }
}
