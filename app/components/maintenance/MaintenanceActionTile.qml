import QtQuick
import Brelo.Ui

// One action of the admin sheet: its icon in the primary colour, title, subtitle, chevron.
Rectangle {
    id: tile
    property string title: ""
    property string subtitle: ""
    property int icon: 0
    signal tapped()
    implicitHeight: 64
    radius: 12
    color: tap.pressed ? Theme.colors.surfaceContainerHighest : Theme.colors.surfaceContainerHigh

    Icon {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        code: tile.icon
        size: 24
        color: Theme.colors.primary
    }
    Column {
        x: 56
        width: tile.width - 56 - 44
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "actionTitle"
            width: parent.width
            text: tile.title
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 14 * Theme.textScale
            font.weight: Font.DemiBold
            color: Theme.colors.onSurface
        }
        Text {
            width: parent.width
            text: tile.subtitle
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 12 * Theme.textScale
            color: Theme.textSecondary
        }
    }
    Icon {
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        code: 0xE5CC
        size: 20
        color: Theme.colors.onSurfaceVariant
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
    TapHandler { id: tap; onTapped: tile.tapped() }
}
