import QtQuick
import Brelo.Ui

// What a detail card shows before an entry is chosen.
Item {
    id: root
    property int icon: 0
    property string title: ""
    property string subtitle: ""
    property Component action: null
    Column {
        anchors.centerIn: parent
        width: Math.min(root.width - 32, 420)
        spacing: 0
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 96
            height: 96
            radius: 48
            color: Qt.rgba(Theme.colors.primaryContainer.r, Theme.colors.primaryContainer.g,
                           Theme.colors.primaryContainer.b, 0.3)
            Icon { anchors.centerIn: parent; code: root.icon; size: 48; color: Theme.colors.primary }
        }
        Item { width: 1; height: 16 }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.colors.onSurface
        }
        Item { width: 1; height: 8 }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.subtitle
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.colors.onSurfaceVariant
        }
        Item { visible: root.action !== null; width: 1; height: 16 }
        Loader { anchors.horizontalCenter: parent.horizontalCenter; sourceComponent: root.action }
    }
}
