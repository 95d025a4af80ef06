import QtQuick
import QtQuick.Templates as T
import Brelo.Ui

// The app bar of a detail page: back, the title block and the actions.
Rectangle {
    id: root
    property string title: ""
    property string subtitle: ""
    property Component actions: null
    signal backRequested()

    implicitHeight: 56
    color: Theme.colors.surface

    T.Button {
        id: back
        objectName: "routeBack"
        x: 4
        width: 48
        height: 48
        anchors.verticalCenter: parent.verticalCenter
        onClicked: root.backRequested()
        T.ToolTip.text: qsTr("Back")
        T.ToolTip.visible: hovered
        background: Rectangle {
            radius: 24
            color: back.down ? Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.1)
                             : "transparent"
        }
        contentItem: Icon {
            code: 0xE5C4
            size: 24
            color: Theme.colors.onSurface
            transform: Scale {
                origin.x: 12
                xScale: Qt.application.layoutDirection === Qt.RightToLeft ? -1 : 1
            }
        }
    }
    Column {
        x: back.x + back.width + 8
        width: Math.max(0, actionsLoader.x - x - 8)
        anchors.verticalCenter: parent.verticalCenter
        Text {
            objectName: "routeTitle"
            width: parent.width
            text: root.title
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.colors.onSurface
        }
        Text {
            visible: root.subtitle !== ""
            width: parent.width
            text: root.subtitle
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.colors.onSurfaceVariant
        }
    }
    Loader {
        id: actionsLoader
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: root.actions
    }
}
