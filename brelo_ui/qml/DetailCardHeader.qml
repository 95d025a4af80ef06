import QtQuick
import Brelo.Ui

Item {
    id: root
    property string title: ""
    property Component trailing: null
    implicitHeight: Math.max(titleText.implicitHeight, trailingLoader.height)
    Text {
        id: titleText
        width: root.width - trailingLoader.width
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: 14
        font.weight: Font.Bold
        color: Theme.colors.onSurface
    }
    Loader {
        id: trailingLoader
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: root.trailing
    }
}
