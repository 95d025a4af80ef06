import QtQuick
import Brelo.Ui

// The box the maintenance pages' notices share: the highest surface-container colour,
// corners of 8, 16 of padding.
Rectangle {
    id: root
    default property alias content: body.data
    property real contentHeight: body.childrenRect.height
    implicitHeight: contentHeight + 32
    implicitWidth: body.childrenRect.width + 32
    radius: 8
    color: Theme.colors.surfaceContainerHighest
    Item { id: body; x: 16; y: 16; width: root.width - 32; height: root.contentHeight }
}
