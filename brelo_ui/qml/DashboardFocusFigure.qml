import QtQuick
import Brelo.Ui

// A supporting figure of a focus panel: label, value in tabular figures, optional caption.
Column {
    id: root
    property string label: ""
    property string value: ""
    property string caption: ""
    property color valueColor: "transparent"
    spacing: 3

    Text {
        width: Math.min(implicitWidth, root.width > 0 ? root.width : implicitWidth)
        text: root.label
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.colors.onSurfaceVariant
    }
    TabularText {
        objectName: "figureValue"
        width: root.width > 0 ? Math.min(implicitWidth, root.width) : implicitWidth
        text: root.value
        font.family: Theme.fontFamily
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: root.valueColor.a > 0 ? root.valueColor : Theme.colors.onSurface
    }
    Text {
        visible: root.caption !== ""
        width: Math.min(implicitWidth, 220)
        text: root.caption
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        maximumLineCount: 2
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.colors.outline
    }
}
