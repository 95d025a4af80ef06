import QtQuick
import Brelo.Ui

// Says that a list or screen has nothing to show.
Item {
    id: root
    property int icon: 0
    property string title: ""
    property string message: ""
    property Component action: null
    property real maxWidth: 360
    property real padding: 24

    implicitHeight: column.implicitHeight + 2 * padding
    implicitWidth: Math.min(maxWidth, column.implicitWidth) + 2 * padding

    Column {
        id: column
        y: root.padding
        width: Math.min(root.maxWidth, root.width - 2 * root.padding)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 60
            height: 60
            radius: 30
            color: Theme.colors.surfaceContainerHigh
            Icon {
                anchors.centerIn: parent
                code: root.icon
                size: 28
                color: Theme.colors.onSurfaceVariant
            }
        }
        Text {
            objectName: "emptyTitle"
            width: parent.width
            text: root.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.Bold
            color: Theme.colors.onSurface
        }
        Text {
            objectName: "emptyMessage"
            width: parent.width
            text: root.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.colors.onSurfaceVariant
        }
        Item { visible: root.action !== null; width: 1; height: 4 }
        Loader {
            objectName: "emptyAction"
            active: root.action !== null
            visible: active
            anchors.horizontalCenter: parent.horizontalCenter
            sourceComponent: root.action
        }
    }
}
