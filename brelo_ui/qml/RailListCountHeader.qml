import QtQuick
import Brelo.Ui

// "12 invoices" above a rail list; nothing when the count is undefined.
Item {
    id: root
    property var count: undefined
    property string singular: ""
    property var plural: undefined
    readonly property string text: PaneLayouts.railCountLabel(count, singular, plural)

    visible: text !== ""
    implicitWidth: visible ? label.implicitWidth + 24 : 0
    implicitHeight: visible ? label.implicitHeight + 8 : 0
    height: implicitHeight
    Text {
        id: label
        objectName: "railCountText"
        x: 12
        width: Math.max(0, root.width - 24)
        text: root.text
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.colors.onSurfaceVariant
    }
}
