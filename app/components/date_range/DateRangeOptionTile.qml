import QtQuick
import Brelo.Ui

// One entry of the picker's side column: an optional icon, then the label; a chosen entry
// has a highlighted background and a heavier label.
Item {
    id: tile
    property string label: ""
    property bool selected: false
    property int icon: 0
    signal tapped()
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: tile.selected ? Theme.colors.secondaryContainer : "transparent"
    }
    Row {
        x: 12
        width: tile.width - 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        Icon {
            visible: tile.icon !== 0
            code: tile.icon
            size: 18
            color: tile.selected ? Theme.colors.onSecondaryContainer : Theme.textSecondary
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "optionLabel"
            width: parent.width - (tile.icon !== 0 ? 28 : 0)
            text: tile.label
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 14 * Theme.textScale
            font.weight: tile.selected ? Font.DemiBold : Font.Normal
            color: tile.selected ? Theme.colors.onSecondaryContainer : Theme.textSecondary
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    TapHandler { onTapped: tile.tapped() }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
