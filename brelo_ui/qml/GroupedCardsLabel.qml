import QtQuick
import Brelo.Ui

// The label above a group of cards.
Item {
    property string label: ""
    property bool isFirst: false
    implicitHeight: text.implicitHeight + 8 + (isFirst ? 0 : 20)
    implicitWidth: text.implicitWidth
    Text {
        id: text
        y: parent.isFirst ? 0 : 20
        text: parent.label
        font.family: Theme.fontFamily
        font.pixelSize: 14
        font.weight: Font.Medium
        color: Theme.colors.onSurfaceVariant
    }
}
