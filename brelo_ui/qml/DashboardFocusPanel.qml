import QtQuick
import Brelo.Ui

// The highlighted panel of a dashboard: one big figure and the figures that support it.
Rectangle {
    id: root
    property string label: ""
    property string value: ""
    property color valueColor: "transparent"
    // Each {label, value, caption, valueColor}; caption and valueColor may be left out.
    property var figures: []

    implicitHeight: column.implicitHeight + 26 + 22
    radius: 20
    color: Theme.colors.surfaceBright

    Column {
        id: column
        x: 26
        y: 26
        width: root.width - 52
        Text {
            objectName: "focusLabel"
            width: parent.width
            text: root.label.toUpperCase()
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
            font.letterSpacing: 0.8
            color: Theme.colors.outline
        }
        Item { width: 1; height: 8 }
        TabularText {
            objectName: "focusValue"
            width: parent.width
            text: root.value
            font.family: Theme.fontFamily
            font.pixelSize: 36
            font.weight: Font.DemiBold
            color: root.valueColor.a > 0 ? root.valueColor : Theme.colors.onSurface
        }
        Item { visible: (root.figures || []).length > 0; width: 1; height: 20 }
        Rectangle {
            objectName: "focusHairline"
            visible: (root.figures || []).length > 0
            width: parent.width
            height: 1
            color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.07)
        }
        Item { visible: (root.figures || []).length > 0; width: 1; height: 18 }
        Flow {
            visible: (root.figures || []).length > 0
            width: parent.width
            spacing: 48
            Repeater {
                model: root.figures
                DashboardFocusFigure {
                    label: modelData.label || ""
                    value: modelData.value || ""
                    caption: modelData.caption || ""
                    valueColor: modelData.valueColor || "transparent"
                }
            }
        }
    }
}
