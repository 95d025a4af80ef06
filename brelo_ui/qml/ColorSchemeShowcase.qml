import QtQuick
import Brelo.Ui

// Every role of the light or the dark scheme as a labelled swatch.
Column {
    id: root
    property bool dark: false
    Repeater {
        model: Theme.colorRoles(root.dark)
        ColorSwatchRow {
            width: root.width
            label: modelData.label
            swatch: modelData.color
        }
    }
}
