import QtQuick
import Brelo.Ui

// A back button and the title of a sub-list of the picker's side column.
Item {
    id: header
    property string title: ""
    signal back()
    implicitHeight: 44

    TonalIconButton {
        objectName: "sublistBack"
        anchors.verticalCenter: parent.verticalCenter
        iconCode: 0xE5C4
        tooltip: "Back"
        onClicked: header.back()
    }
    Text {
        x: 48
        width: header.width - 48
        anchors.verticalCenter: parent.verticalCenter
        text: header.title
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: 14 * Theme.textScale
        font.weight: Font.DemiBold
        color: Theme.colors.onSurface
    }
}
