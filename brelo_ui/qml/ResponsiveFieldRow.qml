import QtQuick
import Brelo.Ui

// Form fields side by side, sharing the width; on a small screen they wrap two to a line.
// The fields are the row's children.
Item {
    id: row
    property int columns: 2
    property real spacing: 16
    // The width of the screen the row is on; by default the window's.
    property real screenWidth: Window.window ? Window.window.width : width
    default property alias fields: holder.data

    readonly property bool wraps: Theme.isSmall(screenWidth)
    readonly property var _fieldItems: {
        holder.children.length  // re-read when fields come and go
        return Array.from(holder.children).filter(c => c.visible !== false)
    }
    readonly property real fieldWidth: wraps
        ? (width - spacing * (columns - 1)) / columns
        : (_fieldItems.length > 0 ? (width - spacing * (_fieldItems.length - 1)) / _fieldItems.length : 0)

    implicitHeight: holder.childrenRect.height
    implicitWidth: 400

    Item {
        id: holder
        width: row.width
        height: childrenRect.height
    }

    function _place() {
        const items = row._fieldItems
        let y = 0
        let lineHeight = 0
        for (let i = 0; i < items.length; ++i) {
            const perLine = row.wraps ? row.columns : items.length
            const column = i % perLine
            if (column === 0 && i > 0) {
                y += lineHeight + row.spacing
                lineHeight = 0
            }
            items[i].width = row.fieldWidth
            items[i].x = column * (row.fieldWidth + row.spacing)
            items[i].y = y
            lineHeight = Math.max(lineHeight, items[i].height)
        }
    }
    onFieldWidthChanged: _place()
    onWrapsChanged: _place()
    on_FieldItemsChanged: _place()
    Component.onCompleted: _place()
}
