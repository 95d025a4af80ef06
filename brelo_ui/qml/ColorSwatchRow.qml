import QtQuick
import Brelo.Ui

// One labelled swatch: a 60-high band of the colour with its label and its #RRGGBB code.
Item {
    id: root
    property string label: ""
    property color swatch: "black"
    property bool elideLabel: false
    readonly property color textColor: Theme.readableTextOn(swatch)

    implicitHeight: 64
    height: 64

    Rectangle {
        x: 8
        width: root.width - 16
        height: 60
        color: root.swatch
        Text {
            objectName: "swatchLabel"
            anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
            width: root.elideLabel ? parent.width - code.width - 24 : implicitWidth
            text: root.label
            elide: root.elideLabel ? Text.ElideRight : Text.ElideNone
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: root.textColor
        }
        Text {
            id: code
            objectName: "swatchCode"
            anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            text: Theme.colorCode(root.swatch)
            font.family: Theme.monoFontFamily
            font.pixelSize: 12
            color: root.textColor
            opacity: 0.8
        }
    }
}
