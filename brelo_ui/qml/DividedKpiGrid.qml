import QtQuick
import Brelo.Ui

// Key-figure cells in balanced rows of fixed-width cells, a hairline above every row but the
// first; the cells of a row take the height of the tallest.
Item {
    id: root
    default property list<Item> cells
    property real minCellWidth: 200
    property real spacing: 0
    readonly property var shape: KitRules.kpiGrid(cells.length, width, minCellWidth, spacing)
    readonly property int columns: shape.columns
    readonly property real cellWidth: shape.cellWidth
    property var rowHeights: []
    property var rowTops: []

    implicitHeight: rowTops.length > 0 ? rowTops[rowTops.length - 1] + rowHeights[rowHeights.length - 1] : 0

    // Reads `shape` itself: when its change handler runs, the bindings of `columns` and
    // `cellWidth` may not have caught up with it yet.
    function relayout() {
        const n = cells.length
        const columns = shape.columns, cellWidth = shape.cellWidth
        if (n === 0 || columns === 0) { rowHeights = []; rowTops = []; return }
        const heights = []
        for (let i = 0; i < n; ++i) {
            const r = Math.floor(i / columns)
            const border = r > 0 ? 1 : 0
            heights[r] = Math.max(heights[r] || 0, cells[i].implicitHeight + border)
        }
        const tops = []
        let y = 0
        for (let r = 0; r < heights.length; ++r) { tops.push(y); y += heights[r] + spacing }
        for (let i = 0; i < n; ++i) {
            const c = cells[i], r = Math.floor(i / columns), border = r > 0 ? 1 : 0
            c.parent = root
            c.x = (i % columns) * (cellWidth + spacing)
            c.y = tops[r] + border
            c.width = cellWidth
            c.height = heights[r] - border
        }
        rowHeights = heights
        rowTops = tops
    }

    onShapeChanged: relayout()
    onCellsChanged: relayout()
    Component.onCompleted: {
        for (let i = 0; i < cells.length; ++i) cells[i].implicitHeightChanged.connect(relayout)
        relayout()
    }

    Repeater {
        model: Math.max(0, root.rowTops.length - 1)
        Rectangle {
            objectName: "kpiRowHairline"
            y: root.rowTops[index + 1]
            width: root.width
            height: 1
            color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.07)
        }
    }
}
